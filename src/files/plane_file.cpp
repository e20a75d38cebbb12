/*
 * Reads one image plane from a file so it can be combined with the current image. Raw
 * little-endian files and this program's own FITS files are recognised by their exact length; any
 * other FITS file goes through the standard reader. read_plane_file reads at most a bounded prefix
 * and passes it to parse_plane_file, which demands the current binned or full geometry. Both entry
 * points clear plane_file_refusal, which then holds the standard reader's reason or the size
 * mismatch.
 */
#include "plane_file.h"

#include <algorithm>

#include "fits_file.h"
#include "platform/file_system.h"
#include "platform/services.h"
#include "raw_file.h"
#include "standard_fits_reader.h"
#include "store/planes.h"

std::string plane_file_refusal;

namespace {
// Only these exact lengths count, and is_binned_length ties each of them to one geometry.
bool is_raw(size_t length) { return length == QV_BINNED_LENGTH || length == QV_FULL_LENGTH; }
bool is_fits(size_t length) { return length == FITS_BINNED_LENGTH || length == FITS_FULL_LENGTH; }

bool is_binned_length(size_t length) { return length == QV_BINNED_LENGTH || length == FITS_BINNED_LENGTH; }

int samples_of(int binned_geometry)
{
    return binned_geometry ? BINNED_WIDTH * BINNED_HEIGHT : FULL_WIDTH * FULL_HEIGHT;
}

const char* geometry_text(int binned_geometry)
{
    return binned_geometry ? "376 x 290" : "752 x 580";
}

// Samples are copied into PLANE only after the file's geometry matches the current image, so a
// refused file leaves PLANE untouched.
PlaneFile standard_plane(const uint8_t* data, size_t size, uint64_t file_size, int binned_geometry, uint16_t* plane)
{
    static FitsImage image;   // kept: the next frame needs no new memory
    if (!parse_standard_fits(data, size, file_size, image, plane_file_refusal))
        return PlaneFile::BadContent;
    if (image.binned != binned_geometry) {
        plane_file_refusal = std::string("This FITS file holds a ") + geometry_text(image.binned) +
                             " image; the current image is " + geometry_text(binned_geometry) +
                             ", and a file to combine with it must be of the same size.";
        return PlaneFile::NotThisKind;
    }
    std::copy(image.samples.begin(), image.samples.end(), plane);
    return PlaneFile::Loaded;
}
}

PlaneFile parse_plane_file(const uint8_t* data, size_t size, int binned_geometry, uint16_t* plane, uint64_t file_size)
{
    plane_file_refusal.clear();
    if (looks_like_fits(data, size) && !is_own_fits_layout(data, size))
        return standard_plane(data, size, file_size ? file_size : size, binned_geometry, plane);
    // A file of any other length, or one whose length belongs to the other geometry (a full raw
    // file while the image is binned), is not this kind.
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
    // Card 36 starts at byte 35 x 80 = 2800. With offset 32768, big-endian bytes 0x80 0x00 give
    // 32768 + 32768 = 65536, which the uint16_t cast wraps to 0.
    const unsigned offset = static_cast<unsigned>(fits_offset(data + 35 * FITS_CARD));
    const uint8_t* pixels = data + FITS_HEADER_BYTES;
    for (int i = 0; i < samples; ++i)
        plane[i] = static_cast<uint16_t>(pixels[2 * i] * 256u + pixels[2 * i + 1] + offset);
    return PlaneFile::Loaded;
}

PlaneFile read_plane_file(const std::string& native_path, int binned_geometry, uint16_t* plane)
{
    plane_file_refusal.clear();
    FileSystem& fs = *services().files;
    const auto length = fs.size(native_path);
    // When no size can be had, an existing file that is not a directory counts as not this kind,
    // and anything else as one that cannot be opened.
    if (!length) {
        const bool opened = fs.exists(native_path) && !fs.is_directory(native_path);
        return opened ? PlaneFile::NotThisKind : PlaneFile::CannotOpen;
    }
    // The start of a larger file only shows what it is; one byte more than any file of this
    // program, so that a file that grew meanwhile is seen as what it is.
    const size_t limit = std::max<size_t>(STANDARD_FITS_LIMIT, static_cast<size_t>(FITS_FULL_LENGTH) + 1);
    const auto file = fs.read(native_path, limit);
    if (!file)
        return PlaneFile::CannotOpen;
    const bool fits = looks_like_fits(file->data(), file->size());
    // A non-FITS file larger than any file of this program can be neither raw nor own FITS, so it
    // is refused before parsing.
    if (!fits && *length > FITS_FULL_LENGTH)
        return PlaneFile::NotThisKind;
    // Passes the real file length so the standard reader can judge a file larger than the prefix
    // it got.
    return parse_plane_file(file->data(), file->size(), binned_geometry, plane, static_cast<uint64_t>(*length));
}
