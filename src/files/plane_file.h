// A whole image read into a plane other than the current one: the partner of the arithmetic and
// merge commands, the camera's dark and flat frames and the comparison image of blinking. Each
// is a QV File or a 16-bit FITS file of this program in the current geometry, known by its
// length, so no more than a full-frame FITS file is ever read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum class PlaneFile {
    Loaded,
    CannotOpen,     // missing, a folder, or not readable
    NotThisKind,    // not a regular file, or a length not of this geometry's files
    BadContent,     // a FITS header of another layout or geometry
};

// Checks the bytes of a file and converts them into PLANE (the samples of the geometry given by
// BINNED_GEOMETRY). On failure the plane is unchanged.
PlaneFile parse_plane_file(const uint8_t* data, size_t size, int binned_geometry, uint16_t* plane);
// Reads NATIVE_PATH and parses it as above.
PlaneFile read_plane_file(const std::string& native_path, int binned_geometry, uint16_t* plane);
