/*
 * Reads a FITS image written by another program through CFITSIO, from bytes in memory, and turns
 * it into this program's 16-bit samples and FITS details. parse_standard_fits first checks the
 * gzip and SIMPLE start, a readable header, and an image in the primary HDU or the first
 * extension. It then checks for two axes of one of the two geometries, enough bytes, no more bytes
 * than were read, and nothing but further HDUs after the image. Only then are the details and
 * samples read, values that are not 16-bit unsigned converted by to_samples, and the rows flipped
 * for ROWORDER BOTTOM-UP. Each refusal is a sentence saying what was found, followed by
 * WHAT_SKYVANE_OPENS.
 */
#include "standard_fits_reader.h"

#include <fitsio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/services.h"
#include "settings_values.h"
#include "standard_fits_keys.h"
#include "store/history.h"
#include "store/planes.h"
#include "utf8_text.h"

namespace {
// Appended by refused() to every refusal, after the sentence saying what was found.
constexpr const char* WHAT_SKYVANE_OPENS =
    "Skyvane opens FITS images of 752 x 580 or 376 x 290 samples (BITPIX 8, 16, 32, -32 or -64) "
    "in the primary HDU or the first image extension, uncompressed.";

// Closes the file and ignores the closing status. FitsHandle uses it, so every return after the
// open closes the file.
struct FitsCloser {
    void operator()(fitsfile* f) const
    {
        int status = 0;
        fits_close_file(f, &status);
    }
};
using FitsHandle = std::unique_ptr<fitsfile, FitsCloser>;

// Returns the text for the status and clears CFITSIO's error message stack, so messages do not
// pile up from one read to the next.
std::string cfitsio_error(int status)
{
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    fits_clear_errmsg();
    return text;
}

std::string refused(const std::string& found)
{
    return found + " " + WHAT_SKYVANE_OPENS;
}

// NAXIS 2 with 752 and 580 gives "752 x 580"; no axes give an empty text.
std::string shape_text(int naxis, const long long* naxes)
{
    std::string text;
    for (int k = 0; k < naxis; ++k)
        text += (k ? " x " : "") + std::to_string(naxes[k]);
    return text;
}

// A text keyword, or nothing when it is missing or not a text.
std::optional<std::string> text_key(fitsfile* f, const char* key)
{
    char value[FLEN_VALUE] = {};
    int status = 0;
    fits_read_key(f, TSTRING, key, value, nullptr, &status);
    if (status != 0) {
        fits_clear_errmsg();
        return std::nullopt;
    }
    // The value is filtered by printable_ascii and cut to 68 characters.
    return printable_ascii(value).substr(0, 68);
}

std::optional<double> number_key(fitsfile* f, const char* key)
{
    double value = 0;
    int status = 0;
    fits_read_key(f, TDOUBLE, key, &value, nullptr, &status);
    // An infinity or NaN counts as missing, so the callers' fallbacks apply.
    if (status != 0 || !std::isfinite(value)) {
        fits_clear_errmsg();
        return std::nullopt;
    }
    return value;
}

// "YYYY-MM-DD", "YYYY-MM-DDThh:mm:ss" or with fractions of a second.
void read_observation_time(fitsfile* f, FitsImage& out)
{
    const auto date_obs = text_key(f, "DATE-OBS");
    if (!date_obs)
        return;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, consumed = 0;
    double s = 0;
    // %n with consumed equal to 10 requires exactly four, two and two digits. A date written any
    // other way is kept whole as the date, and no time is taken from it.
    if (std::sscanf(date_obs->c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3 || consumed != 10) {
        out.date = *date_obs;
        return;
    }
    out.date = date_obs->substr(0, 10);
    // Seconds from 0 to just under 61 allow a leap second. A value of 7.9996 gives the seconds
    // "07" and a rounded 1000 milliseconds, which is capped at 999 so that nothing carries into
    // the next second.
    if (date_obs->size() > 10 && (*date_obs)[10] == 'T' &&
        std::sscanf(date_obs->c_str() + 11, "%2d:%2d:%lf", &h, &mi, &s) == 3 && s >= 0 && s < 61) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", h, mi, static_cast<int>(s));
        out.time = time;
        out.millis = std::min(999, static_cast<int>(std::lround((s - std::floor(s)) * 1000.0)));
    } else if (const auto time_obs = text_key(f, "TIME-OBS")) {
        out.time = time_obs->substr(0, 8);
    }
}

// The HISTORY and COMMENT cards: the program's processing steps ("Skyvane: " + step) become the
// history rows, every other card's 72 columns the free history or comment text.
void read_history_and_comments(fitsfile* f, FitsImage& out)
{
    int cards = 0;
    int status = 0;
    fits_get_hdrspace(f, &cards, nullptr, &status);
    size_t row = 0;
    std::string his, com;
    // Cards are numbered from 1. A failed read stops the loop, and the error messages are cleared
    // after it.
    for (int k = 1; k <= cards && status == 0; ++k) {
        char card[FLEN_CARD] = {};
        fits_read_record(f, k, card, &status);
        std::string text(card);
        // A bare "HISTORY" or "COMMENT" card counts too and adds empty text.
        const bool history = text.rfind("HISTORY ", 0) == 0 || text == "HISTORY";
        const bool comment = text.rfind("COMMENT ", 0) == 0 || text == "COMMENT";
        if (!history && !comment)
            continue;
        text = printable_ascii(text.size() > 8 ? text.substr(8) : std::string());
        if (comment && is_cfitsio_boilerplate(text))
            continue;
        // Step cards fill out.history in order, each cut to HISTORY_TEXT characters after the
        // prefix; steps beyond HISTORY_USED are dropped.
        if (history && text.rfind(SKYVANE_STEP, 0) == 0) {
            if (row < static_cast<size_t>(HISTORY_USED))
                out.history[row++] = text.substr(std::strlen(SKYVANE_STEP)).substr(0, HISTORY_TEXT);
            continue;
        }
        std::string& target = history ? his : com;
        // Before each card after the first, the text is padded with spaces to the next multiple of
        // 72, so every card starts on a card boundary: 10 characters become 72, then the next card
        // follows.
        if (!target.empty())
            target.resize(((target.size() + FREE_TEXT_CARD - 1) / FREE_TEXT_CARD) * FREE_TEXT_CARD, ' ');
        target += text;
    }
    fits_clear_errmsg();
    // Trailing spaces are removed and the text is cut to 254 characters.
    auto trimmed = [](std::string t) {
        t.erase(std::find_if(t.rbegin(), t.rend(), [](char c) { return c != ' '; }).base(), t.end());
        return t.substr(0, 254);
    };
    out.his = trimmed(his);
    out.com = trimmed(com);
}

// Missing keys fall back: the instrument to the same default reset_settings_values uses, the
// origin to the current FITS_Src, the filter to "None", and the exposure to EXPOSURE, then to 0.
// FOCALLEN is converted from millimetres to inches.
void read_details(fitsfile* f, FitsImage& out)
{
    out.obj = text_key(f, "OBJECT").value_or("");
    out.tel = text_key(f, "TELESCOP").value_or("");
    out.ins = text_key(f, "INSTRUME").value_or("Halvoran CCD");
    out.obs = text_key(f, "OBSERVER").value_or("");
    out.src = text_key(f, "ORIGIN").value_or(FITS_Src);
    out.filter = text_key(f, "FILTER").value_or("None");
    read_observation_time(f, out);
    out.exptime = number_key(f, "EXPTIME").value_or(number_key(f, "EXPOSURE").value_or(0.0));
    // XPIXSZ is divided by 1000. When it is missing, the value preset by the caller is multiplied
    // by 1000 and divided back, so it stays unchanged.
    out.pixwidth = number_key(f, "XPIXSZ").value_or(out.pixwidth * 1000.0) / 1000.0;
    out.pixheight = number_key(f, "YPIXSZ").value_or(out.pixheight * 1000.0) / 1000.0;
    out.focallen = number_key(f, "FOCALLEN").value_or(0.0) / MM_PER_INCH;
    // APTAREA, in square millimetres, wins over APTDIA: 645.16 mm² is 1 square inch. With neither
    // key, the aperture keeps its default.
    if (const auto area = number_key(f, "APTAREA"))
        out.aperture = *area / (MM_PER_INCH * MM_PER_INCH);
    else if (const auto diameter = number_key(f, "APTDIA"))
        out.aperture = aperture_area_sq_in(*diameter);
    if (const auto type = text_key(f, "IMAGETYP"))
        out.image_type = image_type_of(*type);
    const auto ra = number_key(f, "RA"), dec = number_key(f, "DEC");
    // Both must be present and in range, RA from 0 to below 360 and DEC from -90 to 90, or
    // pointing stays unset.
    if (ra && dec && *ra >= 0 && *ra < 360 && *dec >= -90 && *dec <= 90)
        out.pointing = {true, *ra, *dec};
    read_history_and_comments(f, out);
}

// Moves to the HDU that holds the image: the primary one, or the first extension after an empty
// primary HDU. False with a refusal when there is none.
bool find_image(fitsfile* f, std::string& refusal)
{
    // After an empty primary HDU, only the second HDU is tried, so an image in a later extension
    // is refused. A failure reading the primary's dimensions leaves status set, so the move does
    // nothing and ends in the same refusal.
    int status = 0, naxis = 0;
    fits_get_img_dim(f, &naxis, &status);
    if (status == 0 && naxis > 0)
        return true;
    int type = 0;
    fits_movabs_hdu(f, 2, &type, &status);
    if (status != 0 || type != IMAGE_HDU) {
        fits_clear_errmsg();
        refusal = refused("This FITS file holds no image: its primary HDU is empty and no image extension follows.");
        return false;
    }
    return true;
}

// The bytes after the image: nothing, the rest of its last block, or further HDUs.
bool nothing_foreign_after(fitsfile* f, const uint8_t* data, size_t size, uint64_t file_size, std::string& refusal)
{
    long long head = 0, start = 0, end = 0;
    int status = 0;
    fits_get_hduaddrll(f, &head, &start, &end, &status);
    // The bytes are accepted when there is nothing to judge: an unknown address, a file that ends
    // with the HDU, or fewer than 8 bytes after it. The caller has already made sure the whole
    // file is in DATA.
    if (status != 0 || file_size <= static_cast<uint64_t>(end) || size < static_cast<size_t>(end) + 8)
        return true;
    // Another HDU may follow; anything else after the image is refused, and the refusal gives its
    // byte count.
    if (std::memcmp(data + end, "XTENSION", 8) == 0)
        return true;
    refusal = refused("This FITS file has " + std::to_string(file_size - static_cast<uint64_t>(end)) +
                      " bytes of something else after its image.");
    return false;
}

// 16-bit data under exactly BZERO 32768 and BSCALE 1, without undefined values.
bool is_plain_unsigned_16(fitsfile* f)
{
    // Decides whether the bytes can be converted directly. This holds only for 16-bit data with
    // BZERO exactly 32768, BSCALE 1 or absent, and no BLANK keyword, where nothing needs CFITSIO's
    // scaling or null handling.
    int bitpix = 0, status = 0;
    fits_get_img_type(f, &bitpix, &status);
    const auto zero = number_key(f, "BZERO"), scale = number_key(f, "BSCALE");
    long blank = 0;
    fits_read_key(f, TLONG, "BLANK", &blank, nullptr, &status);
    const bool has_blank = status == 0;
    fits_clear_errmsg();
    return bitpix == SHORT_IMG && zero == 32768.0 && scale.value_or(1.0) == 1.0 && !has_blank;
}

// Picks one linear mapping for all values from the lowest and highest non-NaN values. BYTE data
// within 0..255 is multiplied by 257, so 255 gives 65535. Floating data within 0..1 is multiplied
// by 65535, so 0.5 gives 32768 after rounding. Data already within 0..65535 is kept. Any other
// range is stretched: for -100..900, -100 maps to 0, 400 to 32768 and 900 to 65535.
void to_samples(const std::vector<double>& values, int bitpix, bool eight_bit_unscaled, std::vector<uint16_t>& out)
{
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double v : values) {
        if (std::isnan(v))
            continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    out.resize(values.size());
    const bool any = lo <= hi;
    double scale = 1, offset = 0;
    if (eight_bit_unscaled && any && lo >= 0 && hi <= 255) {
        scale = 257;
    } else if (bitpix < 0 && any && lo >= 0 && hi <= 1) {
        scale = 65535;
    } else if (!any || (lo >= 0 && hi <= 65535)) {
        scale = 1;
    } else if (hi > lo) {
        scale = 65535.0 / (hi - lo);
        offset = -lo;
    } else {
        scale = 0;   // one value outside the range throughout: a flat image
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        // NaN becomes 0, and every result is clamped to 0..65535.
        const double s = std::isnan(v) ? 0.0 : std::round((v + offset) * scale);
        out[i] = static_cast<uint16_t>(std::clamp(s, 0.0, 65535.0));
    }
}
}

bool looks_like_fits(const uint8_t* data, size_t size)
{
    // The first 9 bytes of the mandatory first card.
    return size >= 9 && std::memcmp(data, "SIMPLE  =", 9) == 0;
}

bool looks_like_gzip(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

bool parse_standard_fits(const uint8_t* data, size_t size, uint64_t file_size, FitsImage& out, std::string& refusal)
{
    // Nothing of an earlier read stays but the memory of its samples.
    std::vector<uint16_t> samples = std::move(out.samples);
    out = FitsImage{};
    out.samples = std::move(samples);
    if (looks_like_gzip(data, size)) {
        refusal = refused("This file is compressed (gzip).");
        return false;
    }
    if (!looks_like_fits(data, size)) {
        refusal = refused("This file is not a FITS file (it does not begin with SIMPLE).");
        return false;
    }
    fitsfile* raw = nullptr;
    int status = 0;
    // CFITSIO reads a file in memory in whole records of 2880 bytes: a file that ends inside one
    // is read from a copy padded with zeros, so no read goes past the bytes given.
    constexpr size_t record = 2880;
    std::vector<uint8_t> padded;
    void* memory = const_cast<uint8_t*>(data);
    size_t memory_size = size;
    // A 5000-byte file is copied into 5760 bytes, two whole records; a file whose size is already
    // a multiple of 2880 is read in place.
    if (size % record != 0) {
        padded.assign(data, data + size);
        padded.resize((size / record + 1) * record, 0);
        memory = padded.data();
        memory_size = padded.size();
    }
    fits_open_memfile(&raw, "image.fits", READONLY, &memory, &memory_size, 0, nullptr, &status);
    if (status != 0) {
        refusal = refused("This FITS file is damaged: its header cannot be read (" + cfitsio_error(status) + ").");
        // The open can fail with or without a file object; one that exists is closed here, because
        // FitsHandle does not yet own it.
        if (raw)
            FitsCloser()(raw);
        return false;
    }
    FitsHandle f(raw);
    if (!find_image(f.get(), refusal))
        return false;

    int bitpix = 0, naxis = 0;
    long long naxes[9] = {};
    fits_get_img_paramll(f.get(), 9, &bitpix, &naxis, naxes, &status);
    if (status != 0) {
        refusal = refused("This FITS file is damaged: its image header cannot be read (" + cfitsio_error(status) + ").");
        return false;
    }
    // For example "a 752 x 580 image of BITPIX 16"; the refusals below reuse this text.
    const std::string found = "a " + shape_text(naxis, naxes) + " image of BITPIX " + std::to_string(bitpix);
    if (fits_is_compressed_image(f.get(), &status)) {
        refusal = refused("This FITS file holds a compressed image (" + found + ").");
        return false;
    }
    if (naxis != 2) {
        // A NAXIS above 2 is named a cube; NAXIS 1 gets only the plain description.
        refusal = refused("This FITS file holds " + std::string(naxis > 2 ? "a cube, " : "") + found + ".");
        return false;
    }
    const bool full = naxes[0] == FULL_WIDTH && naxes[1] == FULL_HEIGHT;
    const bool binned_frame = naxes[0] == BINNED_WIDTH && naxes[1] == BINNED_HEIGHT;
    if (!full && !binned_frame) {
        refusal = refused("This FITS file holds " + found + ".");
        return false;
    }
    long long head = 0, start = 0, end = 0;
    fits_get_hduaddrll(f.get(), &head, &start, &end, &status);
    // Data start plus the sample count times the bytes per sample: a binned 16-bit image whose
    // data starts at 2880 needs 2880 + 376 * 290 * 2 = 220960 bytes.
    const uint64_t needed = static_cast<uint64_t>(start) +
                            static_cast<uint64_t>(naxes[0] * naxes[1]) * static_cast<uint64_t>(std::abs(bitpix) / 8);
    if (status != 0 || file_size < needed) {
        refusal = refused("This FITS file is cut short: " + found + " needs " + std::to_string(needed) +
                          " bytes, the file has " + std::to_string(file_size) + ".");
        return false;
    }
    // SIZE is what was read, at most STANDARD_FITS_LIMIT bytes; a larger file on disk is refused
    // rather than read in part.
    if (file_size > size) {
        refusal = refused("This FITS file of " + std::to_string(file_size) + " bytes is larger than any image " +
                          "Skyvane opens (" + found + ").");
        return false;
    }
    if (!nothing_foreign_after(f.get(), data, size, file_size, refusal))
        return false;

    // The presets come before read_details, whose fallbacks keep them when a key is missing.
    out.binned = binned_frame ? 1 : 0;
    out.sbig = FITS_SBIG;
    out.pixwidth = FITS_Pixwidth;
    out.pixheight = FITS_Pixheight;
    read_details(f.get(), out);

    const size_t count = static_cast<size_t>(naxes[0] * naxes[1]);
    int equivalent = 0;
    fits_get_img_equivtype(f.get(), &equivalent, &status);
    int anynull = 0;
    // Converted directly from the bytes, big-endian with the top bit flipped: 80 00 gives 0, 00 00
    // gives 32768, and 7F FF gives 65535. The size checks above ensure that DATA + START and the
    // whole image lie within the bytes given.
    if (equivalent == USHORT_IMG && is_plain_unsigned_16(f.get())) {
        // The layout CFITSIO has just checked, converted here directly: big-endian with the sign
        // bit flipped, which is what BZERO 32768 does to 16-bit values.
        out.samples.resize(count);
        const uint8_t* bytes = data + start;
        for (size_t i = 0; i < count; ++i)
            out.samples[i] = static_cast<uint16_t>(((bytes[2 * i] << 8) | bytes[2 * i + 1]) ^ 0x8000);
    } else if (equivalent == USHORT_IMG) {
        // 16-bit unsigned data with a BLANK key or other scaling goes through CFITSIO's own
        // conversion.
        out.samples.resize(count);
        unsigned short null_value = 0;
        fits_read_img(f.get(), TUSHORT, 1, static_cast<LONGLONG>(count), &null_value, out.samples.data(), &anynull, &status);
    } else {
        // Any other type is read as doubles with NaN for undefined values, then mapped to samples.
        // BYTE data is flagged so that 0..255 is spread over the 16-bit range.
        std::vector<double> values(count);
        double null_value = std::numeric_limits<double>::quiet_NaN();
        fits_read_img(f.get(), TDOUBLE, 1, static_cast<LONGLONG>(count), &null_value, values.data(), &anynull, &status);
        to_samples(values, bitpix, equivalent == BYTE_IMG, out.samples);
    }
    if (status != 0) {
        refusal = refused("This FITS file is damaged: its data cannot be read (" + cfitsio_error(status) + ").");
        return false;
    }
    // Only the exact text BOTTOM-UP flips the rows: row 0 changes place with the last row, and so
    // on inward; the middle row of an odd height stays where it is.
    if (text_key(f.get(), "ROWORDER").value_or("") == "BOTTOM-UP") {
        const size_t width = static_cast<size_t>(naxes[0]);
        for (size_t top = 0, bottom = static_cast<size_t>(naxes[1]) - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(out.samples.begin() + static_cast<long>(top * width),
                             out.samples.begin() + static_cast<long>((top + 1) * width),
                             out.samples.begin() + static_cast<long>(bottom * width));
    }
    return true;
}

// SIZE is the length on disk and is passed on so that a file longer than the bytes read is
// refused. A missing or unreadable file gets a short refusal without WHAT_SKYVANE_OPENS.
bool read_standard_fits(const std::string& native_path, FitsImage& out, std::string& refusal)
{
    FileSystem& fs = *services().files;
    const auto size = fs.size(native_path);
    const auto data = size ? fs.read(native_path, STANDARD_FITS_LIMIT) : std::nullopt;
    if (!size || !data) {
        refusal = "The file cannot be read.";
        return false;
    }
    return parse_standard_fits(data->data(), data->size(), static_cast<uint64_t>(*size), out, refusal);
}
