/*
 * Writes and reads the program's own FITS layout: a fixed header of FITS_CARDS 80-byte cards, with
 * END as card 45, followed by big-endian samples. SaveFITSFile passes the job to
 * save_standard_fits when the standard header is wanted. Otherwise it builds the cards in a fixed
 * order, writes 16-bit data shifted by BZERO or 8-bit data, and commits the file. Reading runs
 * from LoadFITSFile to parse_fits_file, which checks geometry cards at fixed columns and the exact
 * file length, then takes fields from fixed card numbers. apply_fits_image clears the FITS globals
 * and copies the parsed values and samples in.
 */
#include "fits_file.h"

#include <algorithm>
#include <cstring>

#include "c_numbers.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "settings_values.h"
#include "standard_fits_writer.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/history.h"
#include "store/planes.h"
#include "utf8_text.h"

std::string FITS_Date;
std::string FITS_Time;
double FITS_Exptime = 0.0;
double FITS_Pixwidth = 0.0;
double FITS_Pixheight = 0.0;
int eightbit = 0;
int FITS_Millis = 0;
std::string FITS_Imagetyp = "Light Frame";
FitsPointing FITS_Pointing;

namespace {
// Leaves column 80 free for the closing apostrophe: an 11-column keyword with its quote, plus 68
// columns, plus 1 makes 80.
constexpr int QUOTED_VALUE = 68;   // columns 12 to 79 of a card

std::string number_card(const char* keyword, double value)
{
    // Example: EXPTIME 30 becomes "EXPTIME =    3.0000000000E+01". The C locale guarantees a
    // decimal point.
    return fits_card(std::string(keyword) + c_format_double("    %11.10E", value));
}

bool columns_are(const uint8_t* card, int first_column, const char* text)
{
    // first_column is 1-based, as FITS columns are counted.
    return std::memcmp(card + first_column - 1, text, std::strlen(text)) == 0;
}

// The number of a card from column 14 on ("%lf"); the previous value when it is no number.
double card_number(const uint8_t* card, double previous)
{
    // Column 14 is byte offset 13. A card with no readable number yields PREVIOUS.
    const std::string text(reinterpret_cast<const char*>(card) + 13, FITS_CARD - 13);
    return c_parse_double(text).value_or(previous);
}
}

void reset_fits_state()
{
    FITS_Date.clear();
    FITS_Time.clear();
    FITS_Exptime = 0.0;
    FITS_Pixwidth = 0.0;
    FITS_Pixheight = 0.0;
    eightbit = 0;
    FITS_Millis = 0;
    FITS_Imagetyp = "Light Frame";
    FITS_Pointing = {};
}

std::string fits_card(const std::string& text)
{
    std::string card(FITS_CARD, ' ');
    // Text longer than 80 columns is cut; shorter text is padded with spaces.
    std::copy_n(text.begin(), std::min<size_t>(text.size(), FITS_CARD), card.begin());
    return card;
}

std::string quoted_card(const char* keyword, const std::string& value)
{
    return fits_card(std::string(keyword) + printable_ascii(value).substr(0, QUOTED_VALUE) + "'");
}

std::array<std::string, 4> long_text_cards(const char* keyword, const std::string& utf8)
{
    const std::string text = printable_ascii(utf8);
    std::array<std::string, 4> cards;
    for (size_t k = 0; k < 4; ++k) {
        // Each card holds the next 68 characters, padded with blanks, so text beyond 4 × 68 = 272
        // characters is dropped.
        std::string piece = k * QUOTED_VALUE < text.size() ? text.substr(k * QUOTED_VALUE, QUOTED_VALUE) : std::string();
        piece.resize(QUOTED_VALUE, ' ');
        cards[k] = fits_card(std::string(keyword) + piece + "'");
    }
    return cards;
}

std::string card_text(const uint8_t* card)
{
    std::string text;
    // Reads from column 12 up to the closing apostrophe, a NUL byte or the end of the card.
    for (int i = 11; i < FITS_CARD && card[i] != '\'' && card[i] != 0; ++i)
        text.push_back(static_cast<char>(card[i]));
    return text;
}

std::string long_text_from_cards(const uint8_t* first_card)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += card_text(first_card + k * FITS_CARD);
    // The fourth card contributes at most 51 characters, so the text is at most 3 × 68 + 51 = 255
    // characters.
    text += card_text(first_card + 3 * FITS_CARD).substr(0, 51);
    // Cards of a damaged file without their closing apostrophe give 69 characters each: keep what
    // the four cards hold when written, or the text would move between cards at every save.
    return text.substr(0, 3 * QUOTED_VALUE + 51);
}

std::string fits_header(int eight_bit)
{
    std::string h;
    h += fits_card("SIMPLE  =                    T /");
    h += fits_card(eight_bit ? "BITPIX  =                    8 /" : "BITPIX  =                   16 /");
    h += fits_card("NAXIS   =                    2 /");
    // The axis sizes are right-justified so they end in column 30: 376 × 290 binned, 752 × 580
    // full. parse_fits_file checks exactly these columns.
    h += fits_card(binned ? "NAXIS1  =                  376 /" : "NAXIS1  =                  752 /");
    h += fits_card(binned ? "NAXIS2  =                  290 /" : "NAXIS2  =                  580 /");
    return h;
}

int SaveFITSFile(const std::string& fileTitle, const uint16_t* fredptr, const std::string& obj,
                 const std::string& obs, const std::string& date, const std::string& tel,
                 const std::string& ins, const std::string& com, const std::string& his, int eight_bit)
{
    FileSystem& fs = *services().files;
    // The autosave folder is created whatever folder fileTitle names.
    fs.make_directories(services().paths->native(auto_save_dir));
    if (fits_standard_wanted())
        return save_standard_fits(services().paths->native(fileTitle), fredptr, obj, obs, date, tel, ins, com, his,
                                  eight_bit);

    std::string h = fits_header(eight_bit);
    h += quoted_card("OBJECT  = '", obj);
    h += quoted_card("TELESCOP= '", tel);
    h += quoted_card("INSTRUME= '", ins);
    h += quoted_card("OBSERVER= '", obs);
    h += quoted_card("ORIGIN  = '", FITS_Src);
    h += quoted_card("DATE-OBS= '", date);
    h += quoted_card("TIME-OBS= '", FITS_Time);
    // parse_fits_file reads cards by number: 6 to 12 for the texts, 13 to 27 for 15 history rows,
    // 28 and 32 for the four-card history and comment, 36 for BZERO, 38/39 and 41 to 43 for
    // numbers, and 44 for the filter. Reordering cards here changes what the reader gets.
    for (int row = 0; row < HISTORY_USED; ++row)
        h += quoted_card("HISTORY = '", process_info[static_cast<size_t>(row)].substr(0, HISTORY_TEXT));
    for (const auto& card : long_text_cards("HISTORY = '", his))
        h += card;
    for (const auto& card : long_text_cards("COMMENT = '", com))
        h += card;
    // 8-bit data carry no offset, so their BZERO is 0 whatever the unsigned option says.
    const bool unsigned_data = FITS_SBIG || eight_bit;
    h += fits_card(unsigned_data ? BZERO_UNSIGNED : "BZERO   =   +3.2768000000E+04");
    h += fits_card("BSCALE  =   +1.0000000000E+00");
    h += number_card("PIXWIDTH=", FITS_Pixwidth);
    h += number_card("PIXHEIGH=", FITS_Pixheight);
    h += fits_card(FITS_SBIG ? "SATURATE=                65535" : "SATURATE=                32768");
    h += number_card("EXPTIME =", FITS_Exptime);
    h += number_card("FOCALLEN=", FITS_Focallen);
    h += number_card("APERTURE=", FITS_Aperture);
    h += quoted_card("FILTER  = '", FITS_Filter);
    h += fits_card("END");
    // Blank cards pad the header to FITS_HEADER_BYTES.
    while (h.size() < static_cast<size_t>(FITS_HEADER_BYTES))
        h += fits_card("");

    auto writer = fs.create(services().paths->native(fileTitle));
    if (!writer)
        return 1;
    // Any failed write returns 1 before commit is reached.
    for (int card = 0; card < FITS_CARDS; ++card)
        if (!writer->write(h.data() + card * FITS_CARD, FITS_CARD))
            return 1;

    const int samples = width1 * height1;
    if (eight_bit) {
        // 8-bit data is zero-padded to a multiple of 2880 bytes: 376 × 290 = 109040 samples
        // becomes 38 blocks, or 109440 bytes.
        const size_t padded = (static_cast<size_t>(samples) + 2879) / 2880 * 2880;
        std::vector<uint8_t> data(padded, 0);
        for (int i = 0; i < samples; ++i)
            data[static_cast<size_t>(i)] = high_byte(fredptr, i);
        if (!writer->write(data.data(), data.size()))
            return 1;
    } else {
        // The subtraction wraps within uint16: sample 0 with offset 32768 is stored as 0x8000, and
        // the reader adds 32768 back to get 0. The two bytes are written high byte first.
        const uint16_t offset = FITS_SBIG ? 0 : 32768;
        std::vector<uint8_t> data(static_cast<size_t>(samples) * 2);
        for (int i = 0; i < samples; ++i) {
            const auto v = static_cast<uint16_t>(fredptr[i] - offset);
            data[2 * static_cast<size_t>(i)] = static_cast<uint8_t>(v >> 8);
            data[2 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(v & 0xff);
        }
        // When width1 × height1 matches the NAXIS cards, the data splits evenly: 218080 / 32 =
        // 6815 bytes binned, 872320 / 64 = 13630 bytes full.
        const int blocks = binned ? 32 : 64;
        const size_t block = data.size() / static_cast<size_t>(blocks);
        for (int b = 0; b < blocks; ++b)
            if (!writer->write(data.data() + static_cast<size_t>(b) * block, block))
                return 1;
        // Only 16-bit data gets this zero trailer of FITS_TRAILER_BYTES, written 80 bytes at a
        // time.
        const uint8_t zeros[80] = {};
        for (int k = 0; k < FITS_TRAILER_BYTES / 80; ++k)
            if (!writer->write(zeros, sizeof zeros))
                return 1;
    }
    // Whether the file counts as written (0) or failed (1) depends only on commit.
    return writer->commit() ? 0 : 1;
}

bool is_own_fits_layout(const uint8_t* data, size_t size)
{
    // The file must have one of the two exact lengths and pass the END check.
    const bool own_length = static_cast<int64_t>(size) == FITS_BINNED_LENGTH || static_cast<int64_t>(size) == FITS_FULL_LENGTH;
    return own_length && is_own_fits_header(data, size);
}

bool is_own_fits_header(const uint8_t* data, size_t size)
{
    // The fixed header ends at card 45; any other FITS header that happens to have one of the two
    // lengths ends elsewhere. (A header without an END card is taken as the program's own, whose
    // reader does not look for it.)
    const std::string end_card = fits_card("END");
    // The scan stops at FITS_CARDS or at the end of DATA. An END card at index 44, i.e. card 45,
    // is the only match that counts as this layout.
    for (size_t card = 0; card < FITS_CARDS && (card + 1) * FITS_CARD <= size; ++card)
        if (std::memcmp(data + card * FITS_CARD, end_card.data(), FITS_CARD) == 0)
            return card == 44;
    return true;
}

int fits_offset(const uint8_t* card36)
{
    // Card 36 holds BZERO: the unsigned text means no offset, and any other text means 32768.
    return std::memcmp(card36, BZERO_UNSIGNED, std::strlen(BZERO_UNSIGNED)) == 0 ? 0 : 32768;
}

bool fits_header_fits_geometry(const uint8_t* header, int binned_geometry)
{
    const uint8_t* card = header;
    // BITPIX must read "16" in columns 29–30, NAXIS "2" in column 30, and each axis size in
    // columns 28–30.
    return columns_are(card + 1 * FITS_CARD, 29, "16") && columns_are(card + 2 * FITS_CARD, 30, "2") &&
           columns_are(card + 3 * FITS_CARD, 28, binned_geometry ? "376" : "752") &&
           columns_are(card + 4 * FITS_CARD, 28, binned_geometry ? "290" : "580");
}

int parse_fits_file(const Bytes& file, FitsImage& out)
{
    // Fewer than five cards cannot hold the geometry, so this is reported as code 1, the same code
    // as a read failure.
    if (file.size() < static_cast<size_t>(5 * FITS_CARD))
        return 1;
    const uint8_t* h = file.data();
    // Anything other than BITPIX 16, including this program's 8-bit files, gives code 2.
    if (!columns_are(h + 1 * FITS_CARD, 29, "16") || !columns_are(h + 2 * FITS_CARD, 30, "2"))
        return 2;
    const bool width_binned = columns_are(h + 3 * FITS_CARD, 28, "376");
    if (!width_binned && !columns_are(h + 3 * FITS_CARD, 28, "752"))
        return 2;
    if (columns_are(h + 4 * FITS_CARD, 28, "290"))
        out.binned = 1;
    else if (columns_are(h + 4 * FITS_CARD, 28, "580"))
        out.binned = 0;
    else
        return 2;
    // Both axes and the length must describe the same frame.
    const int64_t expected = out.binned ? FITS_BINNED_LENGTH : FITS_FULL_LENGTH;
    // Mixed axes, such as NAXIS1 376 with NAXIS2 580, give code 2.
    if (width_binned != (out.binned == 1))
        return 2;
    const int width = out.binned ? BINNED_WIDTH : FULL_WIDTH;
    const int height = out.binned ? BINNED_HEIGHT : FULL_HEIGHT;
    const size_t data_bytes = static_cast<size_t>(width) * height * 2;
    // A file too short for its samples gives code 1; any other length that differs from the
    // expected total gives code 2.
    if (file.size() < FITS_HEADER_BYTES + data_bytes)
        return 1;
    if (static_cast<int64_t>(file.size()) != expected)
        return 2;

    // Card numbers here are 1-based, matching the write order in SaveFITSFile.
    auto card = [&](int number) { return h + (number - 1) * FITS_CARD; };
    std::string* texts[] = {&out.obj, &out.tel, &out.ins, &out.obs, &out.src, &out.date, &out.time};
    for (int k = 0; k < 7; ++k)
        *texts[k] = card_text(card(6 + k));
    for (int row = 0; row < 15; ++row)
        out.history[static_cast<size_t>(row)] = card_text(card(13 + row)).substr(0, HISTORY_TEXT);
    out.his = long_text_from_cards(card(28));
    out.com = long_text_from_cards(card(32));
    const int offset = fits_offset(card(36));
    out.sbig = offset == 0;
    // When a card holds no number, the pixel sizes fall back to the current globals and the other
    // values fall back to 0.
    out.pixwidth = card_number(card(38), FITS_Pixwidth);
    out.pixheight = card_number(card(39), FITS_Pixheight);
    out.exptime = card_number(card(41), 0.0);
    out.focallen = card_number(card(42), 0.0);
    out.aperture = card_number(card(43), 0.0);
    out.filter = card_text(card(44));

    out.samples.resize(static_cast<size_t>(width) * height);
    const uint8_t* data = h + FITS_HEADER_BYTES;
    for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<uint16_t>(data[2 * i] * 256 + data[2 * i + 1] + offset);
    return 0;
}

void ClearFITSInfo()
{
    history_clear();
    FITS_Date.clear();
    FITS_Time.clear();
    FITS_Obj.clear();
    FITS_Obs.clear();
    FITS_Tel.clear();
    FITS_Com.clear();
    FITS_His.clear();
    // These are the instrument and filter values shown when a file gives none.
    FITS_Ins = "Halvoran CCD";
    FITS_Filter = "None";
    FITS_Focallen = 0.0;
    FITS_Aperture = 0.0;
    FITS_Exptime = 0.0;
    FITS_Millis = 0;
    FITS_Imagetyp = "Light Frame";
    FITS_Pointing = {};
}

int LoadFITSFile(const std::string& fileTitle, int oldfile, uint16_t* fredptr)
{
    (void)oldfile;   // always the two-block header of this program
    // One byte more than the longest file of this program, so that a longer one is refused.
    const auto file = services().files->read(services().paths->native(fileTitle), FITS_FULL_LENGTH + 1);
    if (!file)
        return 1;
    FitsImage fits;
    if (const int result = parse_fits_file(*file, fits); result != 0)
        return result;

    apply_fits_image(fits, fredptr);
    return 0;
}

void apply_fits_image(const FitsImage& fits, uint16_t* fredptr)
{
    // ClearFITSInfo also clears the history, and the 15 process_info rows are then refilled from
    // the file.
    ClearFITSInfo();
    set_frame_geometry(fits.binned != 0);
    FITS_Obj = fits.obj;
    FITS_Tel = fits.tel;
    FITS_Ins = fits.ins;
    FITS_Obs = fits.obs;
    FITS_Src = fits.src;
    FITS_Date = fits.date;
    FITS_Time = fits.time;
    for (int row = 0; row < 15; ++row)
        process_info[static_cast<size_t>(row)] = fits.history[static_cast<size_t>(row)];
    FITS_His = fits.his;
    FITS_Com = fits.com;
    FITS_SBIG = fits.sbig;
    FITS_Pixwidth = fits.pixwidth;
    FITS_Pixheight = fits.pixheight;
    FITS_Exptime = fits.exptime;
    FITS_Focallen = fits.focallen;
    FITS_Aperture = fits.aperture;
    FITS_Filter = fits.filter;
    FITS_Millis = fits.millis;
    FITS_Imagetyp = fits.image_type;
    FITS_Pointing = fits.pointing;
    // fredptr must hold at least width × height samples for the frame read, up to 752 × 580.
    std::copy(fits.samples.begin(), fits.samples.end(), fredptr);
}
