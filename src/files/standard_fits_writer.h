// The current image as a standard FITS file ("Standard FITS header", the side setting
// fits_standard), made with CFITSIO: a primary image that FITS readers take without a warning.
// 16-bit data are stored as signed integers under BZERO 32768 and BSCALE 1, so every reader sees
// the camera's 0..65535; 8-bit data (the high byte of each sample) as BITPIX 8. The file is a
// whole number of 2880-byte blocks. The header carries, besides the structure cards (SIMPLE,
// BITPIX, NAXIS, NAXIS1, NAXIS2, EXTEND, and BZERO and BSCALE for 16-bit data):
//   DATE-OBS  start of the exposure in UT, YYYY-MM-DDThh:mm:ss.sss (the date alone when no valid
//             time is known; no card without a valid date)
//   EXPTIME   seconds;  XBINNING, YBINNING  2 binned, 1 full frame
//   XPIXSZ, YPIXSZ  pixel size in microns (when known)
//   IMAGETYP  "Light Frame", "Dark Frame" or "Flat Frame"
//   FOCALLEN  millimetres; APTDIA millimetres and APTAREA square millimetres (when known)
//   OBJECT, OBSERVER, TELESCOP, INSTRUME, ORIGIN, FILTER (when not empty)
//   RA, DEC   degrees, where the mount pointed (when an LX200 mount answered)
//   SATURATE  65535 (255 for 8-bit data);  ROWORDER 'TOP-DOWN';  SWCREATE 'Skyvane'
//   HISTORY   "Skyvane: " + each processing step, then the free history text
//   COMMENT   the free comment text
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"

// The file's bytes for PLANE in the current geometry, with the texts given and the other details
// from the program's state; nothing when CFITSIO failed.
std::optional<Bytes> standard_fits_bytes(const uint16_t* plane, const std::string& obj, const std::string& obs,
                                         const std::string& date, const std::string& tel, const std::string& ins,
                                         const std::string& com, const std::string& his, int eight_bit);
// Writes it to NATIVE_PATH with the atomic writer: 0 written, 1 failed (the previous file stays).
int save_standard_fits(const std::string& native_path, const uint16_t* plane, const std::string& obj,
                       const std::string& obs, const std::string& date, const std::string& tel,
                       const std::string& ins, const std::string& com, const std::string& his, int eight_bit);
// Whether the program writes standard FITS files (the side setting fits_standard).
bool fits_standard_wanted();
