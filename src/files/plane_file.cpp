#include "plane_file.h"

#include "fits_file.h"
#include "platform/file_system.h"
#include "platform/services.h"
#include "raw_file.h"
#include "store/planes.h"

namespace {
bool is_raw(size_t length) { return length == QV_BINNED_LENGTH || length == QV_FULL_LENGTH; }
bool is_fits(size_t length) { return length == FITS_BINNED_LENGTH || length == FITS_FULL_LENGTH; }

bool is_binned_length(size_t length) { return length == QV_BINNED_LENGTH || length == FITS_BINNED_LENGTH; }

int samples_of(int binned_geometry)
{
    return binned_geometry ? BINNED_WIDTH * BINNED_HEIGHT : FULL_WIDTH * FULL_HEIGHT;
}
}

PlaneFile parse_plane_file(const uint8_t* data, size_t size, int binned_geometry, uint16_t* plane)
{
    if ((!is_raw(size) && !is_fits(size)) || is_binned_length(size) != (binned_geometry != 0))
        return PlaneFile::NotThisKind;
    const int samples = samples_of(binned_geometry);
    if (is_raw(size)) {
        for (int i = 0; i < samples; ++i)
            plane[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        return PlaneFile::Loaded;
    }
    if (!fits_header_fits_geometry(data, binned_geometry))
        return PlaneFile::BadContent;
    const unsigned offset = static_cast<unsigned>(fits_offset(data + 35 * FITS_CARD));
    const uint8_t* pixels = data + FITS_HEADER_BYTES;
    for (int i = 0; i < samples; ++i)
        plane[i] = static_cast<uint16_t>(pixels[2 * i] * 256u + pixels[2 * i + 1] + offset);
    return PlaneFile::Loaded;
}

PlaneFile read_plane_file(const std::string& native_path, int binned_geometry, uint16_t* plane)
{
    FileSystem& fs = *services().files;
    const auto length = fs.size(native_path);
    if (!length) {
        const bool opened = fs.exists(native_path) && !fs.is_directory(native_path);
        return opened ? PlaneFile::NotThisKind : PlaneFile::CannotOpen;
    }
    if (*length > FITS_FULL_LENGTH)
        return PlaneFile::NotThisKind;
    // One byte more than any such file, so that a file that grew meanwhile is seen as what it is.
    const auto file = fs.read(native_path, static_cast<size_t>(FITS_FULL_LENGTH) + 1);
    if (!file)
        return PlaneFile::CannotOpen;
    return parse_plane_file(file->data(), file->size(), binned_geometry, plane);
}
