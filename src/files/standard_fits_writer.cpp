/*
 * Builds a standard FITS file in memory with CFITSIO and hands its bytes to the platform's file
 * writer. standard_fits_bytes creates a memory file and a primary image, deletes CFITSIO's two
 * default COMMENT cards, and lets write_details add the descriptive cards through HeaderWriter. It
 * then writes the plane and copies the HDU's bytes out. One CFITSIO status is threaded through
 * every step: once it is nonzero, the later CFITSIO calls return at once and the result is empty.
 */
#include "standard_fits_writer.h"

#include <fitsio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fits_file.h"
#include "platform/services.h"
#include "platform/side_settings.h"
#include "settings_values.h"
#include "standard_fits_keys.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/history.h"
#include "store/planes.h"
#include "utf8_text.h"

namespace {
constexpr size_t VALUE_COLUMNS = 68;   // a quoted text between columns 11 and 80

// Drops trailing spaces only, so leading spaces stay and an all-space text becomes empty.
std::string trimmed(const std::string& text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// TEXT in printable ASCII, cut so that it fits a card with its quotes doubled.
std::string card_text(const std::string& text)
{
    // Each quote counts two columns because FITS doubles quotes inside a string value. With 67
    // plain characters followed by a quote, the count reaches 69, so the text is cut before that
    // quote. The final trim removes any spaces the cut leaves at the end.
    std::string out = printable_ascii(trimmed(text));
    size_t quoted = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        quoted += out[i] == '\'' ? 2 : 1;
        if (quoted > VALUE_COLUMNS) {
            out.resize(i);
            break;
        }
    }
    return trimmed(out);
}

// False when the run would pass the end of TEXT.
bool is_digits(const std::string& text, size_t at, size_t count)
{
    if (at + count > text.size())
        return false;
    for (size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// DATE-OBS from the date and time of the details; empty when the date is no YYYY-MM-DD.
std::string date_obs(const std::string& date, const std::string& time, int millis)
{
    // Only the pattern of digits and dashes in the first ten characters is tested, not the ranges
    // of month and day.
    const bool date_ok = date.size() >= 10 && is_digits(date, 0, 4) && date[4] == '-' && is_digits(date, 5, 2) &&
                         date[7] == '-' && is_digits(date, 8, 2);
    if (!date_ok)
        return {};
    // Without a valid hh:mm:ss in the first eight characters, the card carries the date alone.
    const bool time_ok = time.size() >= 8 && is_digits(time, 0, 2) && time[2] == ':' && is_digits(time, 3, 2) &&
                         time[5] == ':' && is_digits(time, 6, 2);
    if (!time_ok)
        return date.substr(0, 10);
    char text[40];
    // Milliseconds outside 0..999 are written as 000, and 7 becomes ".007". The longest result is
    // 23 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%sT%s.%03d", date.substr(0, 10).c_str(), time.substr(0, 8).c_str(),
                  millis < 0 || millis > 999 ? 0 : millis);
    return text;
}

// Every call passes the shared status, so after one CFITSIO failure the remaining cards are
// skipped.
class HeaderWriter {
public:
    explicit HeaderWriter(fitsfile* f) : f_(f) {}
    int status = 0;

    void text(const char* key, const std::string& value, const char* comment)
    {
        // Texts that are empty after conversion and trimming produce no card at all.
        const std::string v = card_text(value);
        if (!v.empty())
            fits_write_key_str(f_, key, v.c_str(), comment, &status);
    }
    void number(const char* key, double value, const char* comment)
    {
        // The negative decimals count asks CFITSIO for 12 significant digits.
        fits_write_key_dbl(f_, key, value, -12, comment, &status);
    }
    void integer(const char* key, long value, const char* comment)
    {
        fits_write_key_lng(f_, key, value, comment, &status);
    }
    // HISTORY or COMMENT cards of a long text, 72 columns each.
    void free_text(const char* keyword, const std::string& value)
    {
        // Cutting by bytes never splits a character because printable_ascii leaves only one-byte
        // characters. An empty text writes no card.
        const std::string t = printable_ascii(trimmed(value));
        for (size_t at = 0; at < t.size(); at += FREE_TEXT_CARD)
            record(std::string(keyword) + " " + t.substr(at, FREE_TEXT_CARD));
    }
    void record(const std::string& card) { fits_write_record(f_, card.c_str(), &status); }

private:
    fitsfile* f_;
};

void write_details(HeaderWriter& h, const std::string& obj, const std::string& obs, const std::string& date,
                   const std::string& tel, const std::string& ins, const std::string& com, const std::string& his,
                   int eight_bit)
{
    // The order of the calls below is the order of the cards in the header.
    const std::string when = date_obs(date, FITS_Time, FITS_Millis);
    if (!when.empty())
        h.text("DATE-OBS", when, "UT start of the exposure");
    h.number("EXPTIME", FITS_Exptime, "[s] exposure time");
    // Both axes get the same factor from the binned flag.
    const int binning = binned ? 2 : 1;
    h.integer("XBINNING", binning, "binning of the sensor's columns");
    h.integer("YBINNING", binning, "binning of the sensor's rows");
    // The factor of 1000 turns the stored width into the micrometres the card's unit names, and
    // likewise for the height.
    if (FITS_Pixwidth > 0)
        h.number("XPIXSZ", FITS_Pixwidth * 1000.0, "[um] pixel width, binning included");
    if (FITS_Pixheight > 0)
        h.number("YPIXSZ", FITS_Pixheight * 1000.0, "[um] pixel height, binning included");
    h.text("IMAGETYP", FITS_Imagetyp, "type of the frame");
    if (FITS_Focallen > 0)
        h.number("FOCALLEN", FITS_Focallen * MM_PER_INCH, "[mm] focal length");
    if (FITS_Aperture > 0) {
        h.number("APTDIA", aperture_diameter_mm(FITS_Aperture), "[mm] aperture diameter");
        // The area is the stored aperture scaled by the square of millimetres per inch.
        h.number("APTAREA", FITS_Aperture * MM_PER_INCH * MM_PER_INCH, "[mm2] aperture area");
    }
    h.text("OBJECT", obj, "object observed");
    h.text("OBSERVER", obs, "observer");
    h.text("TELESCOP", tel, "telescope");
    h.text("INSTRUME", ins, "camera");
    h.text("ORIGIN", FITS_Src, "origin");
    h.text("FILTER", FITS_Filter, "filter");
    if (FITS_Pointing.known) {
        h.number("RA", FITS_Pointing.ra_deg, "[deg] right ascension the mount pointed at");
        h.number("DEC", FITS_Pointing.dec_deg, "[deg] declination the mount pointed at");
    }
    h.integer("SATURATE", eight_bit ? 255 : 65535, "largest value of a sample");
    h.text("ROWORDER", "TOP-DOWN", "the first row is the top of the image");
    h.text("SWCREATE", "Skyvane", "program that wrote the file");
    // Each processing step is cut to HISTORY_TEXT characters and trimmed; empty rows are skipped.
    for (int row = 0; row < HISTORY_USED; ++row) {
        const std::string step = trimmed(process_info[static_cast<size_t>(row)].substr(0, HISTORY_TEXT));
        if (!step.empty())
            h.record(std::string("HISTORY ") + SKYVANE_STEP + printable_ascii(step));
    }
    h.free_text("HISTORY", his);
    h.free_text("COMMENT", com);
}

void write_data(fitsfile* f, const uint16_t* plane, int eight_bit, int& status)
{
    // The sample count comes from the current geometry (width1 by height1), not from PLANE itself.
    const size_t count = static_cast<size_t>(width1) * static_cast<size_t>(height1);
    if (eight_bit) {
        std::vector<unsigned char> bytes(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = high_byte(plane, static_cast<int>(i));
        fits_write_img(f, TBYTE, 1, static_cast<LONGLONG>(count), bytes.data(), &status);
    } else {
        // USHORT_IMG data written as TUSHORT are stored by CFITSIO as signed values under BZERO
        // 32768.
        fits_write_img(f, TUSHORT, 1, static_cast<LONGLONG>(count), const_cast<uint16_t*>(plane), &status);
    }
}
}

bool fits_standard_wanted()
{
    // Off unless the side setting says otherwise.
    return side_settings().get_bool("fits_standard", false);
}

std::optional<Bytes> standard_fits_bytes(const uint16_t* plane, const std::string& obj, const std::string& obs,
                                         const std::string& date, const std::string& tel, const std::string& ins,
                                         const std::string& com, const std::string& his, int eight_bit)
{
    // The buffer starts at 100 blocks (288000 bytes). CFITSIO grows it with realloc and updates
    // memory and memory_size through their addresses, so only the values read after closing are
    // current.
    size_t memory_size = 2880 * 100;
    void* memory = std::malloc(memory_size);
    if (!memory)
        return std::nullopt;
    fitsfile* f = nullptr;
    int status = 0;
    fits_create_memfile(&f, &memory, &memory_size, 2880 * 100, std::realloc, &status);
    // NAXIS1 is the row length, so the width comes first.
    long axes[2] = {width1, height1};
    fits_create_img(f, eight_bit ? BYTE_IMG : USHORT_IMG, 2, axes, &status);
    // The two comments CFITSIO adds to every primary header say nothing about this image.
    for (int k = 0; k < 2 && status == 0; ++k) {
        char card[FLEN_CARD] = {};
        // The probe uses its own status so that a missing COMMENT card ends the loop without
        // failing the file.
        int probe = 0;
        fits_read_card(f, "COMMENT", card, &probe);
        if (probe != 0)
            break;
        fits_delete_key(f, "COMMENT", &status);
    }
    // Drops any message the probe left on CFITSIO's error stack.
    fits_clear_errmsg();
    HeaderWriter header(f);
    // A failure while creating the image carries into the header writer, so no cards are added
    // after it.
    header.status = status;
    write_details(header, obj, obs, date, tel, ins, com, his, eight_bit);
    status = header.status;
    write_data(f, plane, eight_bit, status);
    fits_flush_file(f, &status);
    long long head = 0, start = 0, end = 0;
    // Read before closing: end is the offset just past the HDU, its padded 2880-byte length, which
    // is the length of the file.
    fits_get_hduaddrll(f, &head, &start, &end, &status);
    int close_status = 0;
    fits_close_file(f, &close_status);
    std::optional<Bytes> bytes;
    // The close status counts too, since closing can still fail.
    if (status == 0 && close_status == 0 && static_cast<size_t>(end) <= memory_size) {
        const auto* first = static_cast<const uint8_t*>(memory);
        bytes = Bytes(first, first + end);
    }
    fits_clear_errmsg();
    std::free(memory);
    return bytes;
}

int save_standard_fits(const std::string& native_path, const uint16_t* plane, const std::string& obj,
                       const std::string& obs, const std::string& date, const std::string& tel,
                       const std::string& ins, const std::string& com, const std::string& his, int eight_bit)
{
    const auto bytes = standard_fits_bytes(plane, obj, obs, date, tel, ins, com, his, eight_bit);
    if (!bytes)
        return 1;
    // The file is touched only after the bytes exist, so a CFITSIO failure leaves any existing
    // file as it was.
    auto writer = services().files->create(native_path);
    if (!writer || !writer->write(bytes->data(), bytes->size()) || !writer->commit())
        return 1;
    return 0;
}
