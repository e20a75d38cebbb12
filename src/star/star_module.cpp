/*
 * Forwards the star subsystem's reset and command registration to its centroid and pick-mode
 * parts.
 */
#include "star_module.h"

#include "pick_star.h"
#include "star_centroid.h"

void reset_star_module()
{
    reset_star_centroid();
}

void register_star_module()
{
    register_pick_star();
}
