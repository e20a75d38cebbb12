/*
 * Resets and registers merging, photometry, the analysis views and the image label in turn; the
 * reset ends with collect_closed_windows after all four.
 */
#include "analysis_module.h"

#include "analysis_views.h"
#include "image_label.h"
#include "merge_images.h"
#include "photometry.h"

void reset_analysis_module()
{
    reset_merge_images();
    reset_photometry();
    reset_analysis_views();
    reset_image_label();
    collect_closed_windows();
}

void register_analysis_module()
{
    register_merge_images();
    register_photometry();
    register_analysis_views();
    register_image_label();
}
