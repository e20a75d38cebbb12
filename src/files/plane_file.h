// A whole image read into a plane other than the current one: the partner of the arithmetic and
// merge commands, the camera's dark and flat frames and the comparison image of blinking. Each
// is a QV File or a 16-bit FITS file of this program in the current geometry, known by its
// length, or a standard FITS image of the current geometry written by another program
// (standard_fits_reader.h), of which no more than STANDARD_FITS_LIMIT bytes are read.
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

// Why the last read_plane_file refused a standard FITS file: what it found and what the program
// opens (empty when the file was none, or was read).
extern std::string plane_file_refusal;

// Checks the bytes of a file and converts them into PLANE (the samples of the geometry given by
// BINNED_GEOMETRY). FILE_SIZE is the length on disk when DATA holds only its start (0: SIZE). On
// failure the plane is unchanged; a standard FITS file refused says why in plane_file_refusal.
PlaneFile parse_plane_file(const uint8_t* data, size_t size, int binned_geometry, uint16_t* plane,
                           uint64_t file_size = 0);
// Reads NATIVE_PATH and parses it as above.
PlaneFile read_plane_file(const std::string& native_path, int binned_geometry, uint16_t* plane);
