/*
 * Writes the display frame as an 8-bit bottom-up BMP and reads such files back. write_bmp picks
 * the file and the frame's shape from the same flags as display_frame_size, so the header's width
 * and height match the rows it writes. bmp_header supplies the 1078 bytes before the pixels, and
 * flip_rows or enlarge_rows reorder the frame into BITMAP_ROWS, which is then written in
 * fixed-size chunks. read_bmp checks each header field against the file's length before copying
 * rows top first.
 */
#include "bmp_file.h"

#include <cstring>

#include "display_frame.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "store/flags.h"
#include "store/planes.h"

namespace {
// Stores V little-endian, low byte first, as BMP fields are.
void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

void put16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

uint32_t get32(const uint8_t* b, size_t at)
{
    // The top byte is widened to 32 bits before the shift, so a byte of 0x80 or more does not
    // shift into the sign bit of an int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t get16(const uint8_t* b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Source row r of a frame WIDTH wide goes to bitmap row HEIGHT - 1 - r.
void flip_rows(const uint8_t* frame, uint8_t* rows, int width, int height)
{
    for (int r = 0; r < height; ++r)
        std::memcpy(rows + static_cast<size_t>(height - 1 - r) * width, frame + static_cast<size_t>(r) * width, width);
}

// The binned frame enlarged by half to 564 x 435: output column 3k + j shows source column
// 2k + j and output row 3k shows source row 2k, rows 3k + 1 and 3k + 2 source row 2k + 1. The last
// output column of a row takes the sample that follows the row in memory.
void enlarge_rows(const uint8_t* frame, uint8_t* rows)
{
    for (int out_row = 0; out_row < 435; ++out_row) {
        const int k = out_row / 3;
        const int src_row = out_row % 3 == 0 ? 2 * k : 2 * k + 1;
        const uint8_t* src = frame + src_row * BINNED_WIDTH;
        // Output row 0 is placed last, so the bitmap is bottom-up. For example, out_row 4 has k =
        // 1, takes source row 3 and lands at bitmap row 430.
        uint8_t* dst = rows + (434 - out_row) * 564;
        for (int g = 0; g < 188; ++g) {
            dst[3 * g] = src[2 * g];
            dst[3 * g + 1] = src[2 * g + 1];
            dst[3 * g + 2] = src[2 * g + 2];
        }
    }
}

struct Layout {
    int chunks;
    int chunk_bytes;
};
}

Bytes bmp_header(int width, int height, const ColourTable& colours)
{
    Bytes h(BMP_HEADER_BYTES, 0);
    h[0] = 'B';
    h[1] = 'M';
    // The file size is the header plus width x height bytes, with no row padding.
    put32(h, 2, static_cast<uint32_t>(BMP_HEADER_BYTES + width * height));
    put32(h, 10, BMP_HEADER_BYTES);
    // The information header is 40 bytes; 1 plane and 8 bits per pixel follow. The 256 palette
    // entries start at byte 54 in blue, green, red order, with their fourth byte left 0.
    put32(h, 14, 40);
    put32(h, 18, static_cast<uint32_t>(width));
    put32(h, 22, static_cast<uint32_t>(height));
    put16(h, 26, 1);
    put16(h, 28, 8);
    for (int i = 0; i < 256; ++i) {
        h[54 + 4 * i] = colours[i].b;
        h[54 + 4 * i + 1] = colours[i].g;
        h[54 + 4 * i + 2] = colours[i].r;
    }
    return h;
}

int write_bmp(const uint8_t* frame, uint8_t* bitmap_rows, int focus, int geo)
{
    const bool focus_file = focus || tracking || training;
    // Any write to the focus file also sets focussed.
    if (focus_file)
        focussed = 1;
    const std::string path = services().paths->native(focus_file ? FOCUS_BMP : DISPLAY_BMP);
    auto writer = services().files->create(path);
    if (!writer)
        return 1;

    const FrameSize size = display_frame_size(focus, geo);
    if (!writer->write(bmp_header(size.width, size.height, display_colour_table()).data(), BMP_HEADER_BYTES))
        return 2;

    // Each layout's chunks add up to its frame's bytes: 8 x 31866 = 564 x 452, 20 x 12267 = 564 x
    // 435, and 32 x 13630 = 436160. The branch order matches display_frame_size.
    Layout layout {};
    if (focus || tracking) {
        flip_rows(frame, bitmap_rows, SUBFRAME_SIDE, SUBFRAME_SIDE);
        layout = {1, 16384};
    } else if (binned && geo) {
        flip_rows(frame, bitmap_rows, 564, 452);
        layout = {8, 31866};
    } else if (binned && Big) {
        enlarge_rows(frame, bitmap_rows);
        layout = {20, 12267};
    } else if (binned) {
        flip_rows(frame, bitmap_rows, BINNED_WIDTH, BINNED_HEIGHT);
        layout = {8, 13630};
    } else {
        flip_rows(frame, bitmap_rows, FULL_WIDTH, FULL_HEIGHT);
        layout = {32, 13630};
    }
    for (int c = 0; c < layout.chunks; ++c)
        if (!writer->write(bitmap_rows + static_cast<size_t>(c) * layout.chunk_bytes, layout.chunk_bytes))
            return 3;
    // Only a successful commit yields 0; a failed commit is reported as unwritten pixels.
    return writer->commit() ? 0 : 3;
}

std::optional<Bitmap8> read_bmp(const uint8_t* file, size_t size)
{
    if (size < 54 || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    // Every size field is checked against the file's length in 64 bits, so no field can wrap a
    // check and point beyond the data.
    const uint64_t offset = get32(file, 10);
    const uint64_t info = get32(file, 14);
    const auto width = static_cast<int32_t>(get32(file, 18));
    const auto height = static_cast<int32_t>(get32(file, 22));
    // Takes only uncompressed (field 30 = 0), single-plane, 8-bit images with at least the 40-byte
    // information header.
    if (info < 40 || get16(file, 26) != 1 || get16(file, 28) != 8 || get32(file, 30) != 0)
        return std::nullopt;
    if (width <= 0 || width > BMP_MAX_SIDE || height == 0 || height > BMP_MAX_SIDE || height < -BMP_MAX_SIDE)
        return std::nullopt;
    // A negative height marks top-down rows; ROWS is its magnitude, computed in 64 bits.
    const uint64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    // Rows in the file are padded to a multiple of 4 bytes: a width of 565 has a stride of 568.
    const uint64_t stride = (static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
    uint64_t colours = get32(file, 46);
    // A count of 0 means a full 256-entry table, and larger counts are capped at 256.
    if (colours == 0 || colours > 256)
        colours = 256;
    // The palette follows the information header, whose size INFO gives.
    const uint64_t palette_at = 14 + info;
    if (palette_at + 4 * colours > size || offset + stride * rows > size)
        return std::nullopt;
    Bitmap8 bmp;
    bmp.width = width;
    bmp.height = static_cast<int>(rows);
    for (uint64_t i = 0; i < colours; ++i) {
        const uint8_t* entry = file + palette_at + 4 * i;
        bmp.palette[i] = {entry[2], entry[1], entry[0]};
    }
    bmp.pixels.resize(static_cast<size_t>(width) * rows);
    for (uint64_t r = 0; r < rows; ++r) {
        // Bottom-up files are read last row first: with 3 rows, image row 0 comes from file row 2.
        const uint64_t file_row = height > 0 ? rows - 1 - r : r;
        std::memcpy(bmp.pixels.data() + r * width, file + offset + stride * file_row, static_cast<size_t>(width));
    }
    return bmp;
}

std::optional<Bitmap8> read_bmp(const Bytes& file)
{
    return read_bmp(file.data(), file.size());
}

std::optional<Bitmap8> read_bmp_file(const std::string& native_path)
{
    // Reads at most BMP_MAX_BYTES and returns nothing when the read fails.
    const auto file = services().files->read(native_path, BMP_MAX_BYTES);
    if (!file)
        return std::nullopt;
    return read_bmp(*file);
}
