// The display bitmap files: 8-bit BMP with a 256-entry colour table, bottom row first.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "palette.h"
#include "platform/file_system.h"
#include "platform/painter.h"

constexpr const char* DISPLAY_BMP = "c:\\skyvane.bmp";
constexpr const char* FOCUS_BMP = "c:\\skyvanef.bmp";
constexpr int BMP_HEADER_BYTES = 1078;

// The 1078-byte file header, information header and colour table.
Bytes bmp_header(int width, int height, const ColourTable& colours);

// Writes the frame as the BMP file of the current state. Returns 0 (written), 1 (file not
// created), 2 (header not written), 3 (pixels not written).
int write_bmp(const uint8_t* frame, uint8_t* bitmap_rows, int focus, int geo);

// The largest bitmap the readers take: sides up to BMP_MAX_SIDE, files up to BMP_MAX_BYTES (the
// program's own bitmaps are at most 752 x 580).
constexpr int BMP_MAX_SIDE = 8192;
constexpr size_t BMP_MAX_BYTES = BMP_HEADER_BYTES + (size_t{4} << 20);

// Reads an 8-bit BMP as written above (any row order); nothing when it is not such a file or
// when a size field points beyond the data.
std::optional<Bitmap8> read_bmp(const uint8_t* file, size_t size);
std::optional<Bitmap8> read_bmp(const Bytes& file);
// The same from a file on disk, reading no more than BMP_MAX_BYTES.
std::optional<Bitmap8> read_bmp_file(const std::string& native_path);
