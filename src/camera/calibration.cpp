#include "calibration.h"

#include "files/plane_file.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "processing/image_arithmetic.h"
#include "processing/merge_images.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"

int read_calibration_file(const std::string& file_name, uint16_t* plane)
{
    // A file that cannot be opened has no valid length: every failure is "not a usable frame".
    const PlaneFile result = read_plane_file(services().paths->native(file_name), binned, plane);
    return result == PlaneFile::Loaded ? 0 : 12;
}

int auto_remove(int loaded, const std::string& file_name, uint16_t* image_plane, uint16_t* dark)
{
    if (!loaded)
        if (const int r = read_calibration_file(file_name, dark); r != 0)
            return r;
    for (int i = 0; i < intlength; ++i)
        image_plane[i] = image_plane[i] > dark[i] ? static_cast<uint16_t>(image_plane[i] - dark[i]) : 0;
    return 0;
}

int auto_flatfield(int loaded, const std::string& file_name, uint16_t* image_plane, uint16_t* flat)
{
    if (!loaded)
        if (const int r = read_calibration_file(file_name, flat); r != 0)
            return r;
    double level = 0.0;
    for (int y = 10; y < 20; ++y)
        for (int x = 5; x < width2; ++x)
            level += flat[y * width1 + x];
    level *= binned ? 1.0 / 3700 : 1.0 / 7460;
    for (int line = 2; line < height1; ++line)
        do_flat_field(image_plane, flat, level, line);
    return 0;
}

// The shared file chooser only takes the chosen name while its request flag is set.
void CmDarkFile()
{
    load_darkframe = 1;
    Merge_Image();
    load_darkframe = 0;
}

void CmFlatField()
{
    load_flatfield = 1;
    Merge_Image();
    load_flatfield = 0;
}
