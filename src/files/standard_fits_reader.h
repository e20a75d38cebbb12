// FITS images written by other programs (and by this one with "Standard FITS header"), read with
// CFITSIO: any card order and extra cards, BITPIX 8, 16, 32, -32 or -64 with BZERO and BSCALE
// applied, the image in the primary HDU or in the first image extension, of one of the program's
// two geometries (752 x 580 or 376 x 290).
//
// Values become the program's 16-bit samples by one rule, taken in this order:
//   - 8-bit data of 0..255 are spread over 0..65535 (value x 257), so the high byte the display
//     shows is the file's byte;
//   - floating-point data whose values all lie in 0..1 are scaled by 65535;
//   - data whose values all lie in 0..65535 are taken as they are (rounded to whole numbers): so
//     16-bit unsigned data under BZERO 32768 come in exactly as stored;
//   - anything else is stretched linearly from its smallest value (0) to its largest (65535).
// Undefined values (BLANK, NaN) count as 0 and are not part of the range.
// Rows are taken in file order (the first row of the file is the top row of the image, as in the
// program's own files); a file that says ROWORDER = 'BOTTOM-UP' is turned the other way up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "fits_file.h"

// The most the reader takes from a file: a full frame of 64-bit values and a generous header.
constexpr size_t STANDARD_FITS_LIMIT = 8u << 20;

// True when DATA starts as a FITS file does ("SIMPLE  =").
bool looks_like_fits(const uint8_t* data, size_t size);
// True when DATA starts as a gzip file does (a compressed FITS file, "*.fits.gz").
bool looks_like_gzip(const uint8_t* data, size_t size);
// Reads a standard FITS file into OUT (samples, geometry, details). FILE_SIZE is the length of the
// file on disk, of which DATA holds the first SIZE bytes (all of it, unless the file is larger
// than STANDARD_FITS_LIMIT). On failure returns false and REFUSAL says what was found and what
// the program opens. OUT is filled anew; only the memory of its samples is used again, so a reader
// that keeps one FitsImage pays for a frame's memory once.
bool parse_standard_fits(const uint8_t* data, size_t size, uint64_t file_size, FitsImage& out, std::string& refusal);
// Reads NATIVE_PATH as above.
bool read_standard_fits(const std::string& native_path, FitsImage& out, std::string& refusal);
