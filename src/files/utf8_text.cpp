/*
 * Decodes UTF-8 one character at a time in next_character, which all three public helpers share.
 * printable_ascii maps each decoded character through ascii_of, while first_characters and
 * first_whole_bytes use it only to find where characters end. A malformed byte counts as a
 * one-byte character, so every call moves forward.
 */
#include "utf8_text.h"

#include <cstdint>

namespace {
constexpr char32_t INVALID = 0xFFFD;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the character at TEXT[AT] and moves AT past it; a byte that does not start a valid
// sequence is one INVALID character.
char32_t next_character(const std::string& text, size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    // Leads of C2..DF take one continuation byte, E0..EF two and F0..F4 three; 80..C1 start no
    // sequence.
    int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    // Without this, F5..FF would pass the E0 test above as three-byte leads.
    if (lead >= 0xF5)
        more = -1;
    if (more < 0 || at + static_cast<size_t>(more) > text.size())
        return INVALID;
    // The mask keeps the lead's payload bits. For C3 A9, C3 & 1F = 3 and (3 << 6) | 29 = E9,
    // giving U+00E9.
    char32_t c = lead & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        const auto byte = static_cast<unsigned char>(text[at + static_cast<size_t>(k)]);
        if (!is_continuation(byte))
            return INVALID;
        c = (c << 6) | (byte & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (E0 80 80 would decode to 0, below 0x800), surrogates and values past
    // U+10FFFF.
    if (c < smallest[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return INVALID;
    at += static_cast<size_t>(more);
    return c;
}

// Plain letters of U+00C0 to U+017F, one per character; '*' marks the ones of two letters.
constexpr const char* LATIN =
    "AAAAAA*CEEEEIIIIDNOOOOOxOUUUUY**aaaaaa*ceeeeiiiidnooooo/ouuuuy*y"   // U+00C0..U+00FF
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo**RrRrRr"
    "SsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";                            // U+0100..U+017F

std::string two_letters(char32_t c)
{
    switch (c) {
    case 0xC6: return "AE";
    case 0xDE: return "Th";
    case 0xDF: return "ss";
    case 0xE6: return "ae";
    case 0xFE: return "th";
    case 0x132: return "IJ";
    case 0x133: return "ij";
    case 0x152: return "OE";
    case 0x153: return "oe";
    default: return "?";
    }
}

std::string ascii_of(char32_t c)
{
    if (c < 0x20 || c == 0x7F)
        return " ";
    if (c < 0x7F)
        return std::string(1, static_cast<char>(c));
    if (c == 0xA0)
        return " ";
    if (c == 0x2013 || c == 0x2014)
        return "-";
    if (c >= 0xC0 && c <= 0x17F) {
        // Indexes the table from U+00C0: U+00E9 is index 41, which is 'e'.
        const char letter = LATIN[c - 0xC0];
        return letter == '*' ? two_letters(c) : std::string(1, letter);
    }
    return "?";
}
}

std::string printable_ascii(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();)
        out += ascii_of(next_character(text, at));
    return out;
}

std::string first_characters(const std::string& text, size_t max_chars)
{
    size_t at = 0;
    // Malformed bytes count as one character each.
    for (size_t count = 0; count < max_chars && at < text.size(); ++count)
        next_character(text, at);
    return text.substr(0, at);
}

std::string first_whole_bytes(const std::string& text, size_t max_bytes)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t next = at;
        next_character(text, next);
        // Stops before a character that would cross the limit: "aé" with MAX_BYTES 2 gives "a".
        if (next > max_bytes)
            break;
        at = next;
    }
    return text.substr(0, at);
}
