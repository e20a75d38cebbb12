// Texts the user types are UTF-8; the FITS header and the settings record hold printable ASCII
// in fixed columns. These helpers turn the one into the other and cut texts by characters, never
// inside the bytes of one character.
#pragma once
#include <cstddef>
#include <string>

// TEXT as printable ASCII: ASCII letters, digits and signs as they are, control characters as
// spaces, the accented Latin letters as their plain letters ("Jörg" -> "Jorg", "ß" -> "ss"),
// anything else (and bytes that are not UTF-8) as '?'.
std::string printable_ascii(const std::string& text);
// The first MAX_CHARS characters of TEXT.
std::string first_characters(const std::string& text, size_t max_chars);
// The longest start of TEXT of at most MAX_BYTES bytes that ends between two characters.
std::string first_whole_bytes(const std::string& text, size_t max_bytes);
