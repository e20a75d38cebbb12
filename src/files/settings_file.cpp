/*
 * Turns the settings values into one fixed binary record and back. settings_record writes the
 * fields in a set order, and LoadINIFile reads them in the same order through Reader, so a field
 * added to one must be added at the same place in the other. Loading reads the side settings file
 * first, then the record. A field that fails its check keeps its previous value and marks the
 * record for a rewrite, and the remaining fields are still read. A successful save, and a load
 * that runs to its end, both finish by setting the time-zone rule.
 */
#include "settings_file.h"

#include <cmath>
#include <cstring>

#include "commands/messages.h"
#include "fits_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/side_settings.h"
#include "settings_values.h"
#include "store/flags.h"
#include "utf8_text.h"

std::string tz_rule = "TZ=GMT0";

void set_time_zone_rule()
{
    // FITS_Diff -5 gives "TZ=GMT-5", and 3 gives "TZ=GMT3".
    tz_rule = "TZ=GMT" + std::to_string(FITS_Diff);
}

// 25 becomes 20, and -3 becomes 0.
int clamp_backlash(int value) { return value < 0 ? 0 : value > 20 ? 20 : value; }
// Zero and negative rates become 1; there is no upper bound.
int clamp_rate(int value) { return value < 1 ? 1 : value; }

void set_auto_save_dir()
{
    // An empty sub-folder gives c:\AUTOSAVE; the sub-folder M31 gives c:\AUTOSAVE\M31.
    auto_save_dir = auto_save_subdir.empty() ? std::string("c:\\AUTOSAVE") : "c:\\AUTOSAVE\\" + auto_save_subdir;
}

void set_background_colour()
{
    // 'l' and 'g' give greys of 192 and 90 on every channel. Any other letter, including one read
    // from a damaged record, gives 120, 40, 40.
    if (default_back == 'l')
        back_r = back_g = back_b = 192;
    else if (default_back == 'g')
        back_r = back_g = back_b = 90;
    else {
        back_r = 120;
        back_g = 40;
        back_b = 40;
    }
}

namespace {
// 80 bytes on disk: up to 79 bytes of name followed by at least one zero.
constexpr size_t SUBDIR_FIELD = 80;

// Low byte first, as two's complement: -5 is written FB FF and read back as -5 by a signed int16,
// or as 65531 by an unsigned one.
void put16(Bytes& b, int value)
{
    const auto v = static_cast<uint16_t>(value);
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void put_card(Bytes& b, const std::string& card)
{
    b.insert(b.end(), card.begin(), card.end());
}

// The double's bit pattern, lowest byte first. real() rebuilds the same bits, so every value, NaN
// included, survives the round trip.
void put_double(Bytes& b, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int k = 0; k < 8; ++k)
        b.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

// Some flags are stored as 'y'/'n' and others as '1'/'0'; the reader checks each field for its own
// pair.
char yn(int flag) { return flag ? 'y' : 'n'; }
char one_zero(int flag) { return flag ? '1' : '0'; }

// Reads the fields in order; each one either is there whole or ends the reading.
class Reader {
public:
    explicit Reader(const Bytes& data) : data_(data) {}
    bool ok() const { return ok_; }
    // Once a take runs past the end, ok_ stays false and every later take fails too, so a record
    // cut in the middle of a field yields no partial field. The pointer points into data_ and is
    // valid only as long as that data is.
    const uint8_t* take(size_t n)
    {
        if (!ok_ || pos_ + n > data_.size()) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* p = data_.data() + pos_;
        pos_ += n;
        return p;
    }
    // The bytes FF FF read as -1 when signed and as 65535 when unsigned.
    bool int16(int& out, bool is_signed = true)
    {
        const uint8_t* p = take(2);
        if (!p)
            return false;
        const auto v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        out = is_signed ? static_cast<int16_t>(v) : v;
        return true;
    }
    bool letter(char& out)
    {
        const uint8_t* p = take(1);
        if (!p)
            return false;
        out = static_cast<char>(*p);
        return true;
    }
    bool card(std::string& out)
    {
        const uint8_t* p = take(80);
        if (!p)
            return false;
        out = card_text(p);
        return true;
    }
    // 320 bytes: four 80-byte cards joined by long_text_from_cards.
    bool long_text(std::string& out)
    {
        const uint8_t* p = take(320);
        if (!p)
            return false;
        out = long_text_from_cards(p);
        return true;
    }
    bool real(double& out)
    {
        const uint8_t* p = take(8);
        if (!p)
            return false;
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= static_cast<uint64_t>(p[k]) << (8 * k);
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }

private:
    // A reference, so the Reader must not outlive the Bytes it was given.
    const Bytes& data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// The side settings file in the folder of the record PATH.
std::string side_file_beside(const std::string& path)
{
    // c:\autosave\Skyvane.INI gives c:\autosave\Skyvane.conf; a path with no separator gives the
    // bare side file name.
    const size_t slash = path.find_last_of("\\/");
    const std::string side_name = "Skyvane.conf";
    return slash == std::string::npos ? side_name : path.substr(0, slash + 1) + side_name;
}

bool is_direction_set(char a, char b, char first, char second)
{
    // Either order is allowed, so the swapped pair 's','n' is accepted, while a repeated letter
    // such as 'n','n' is not.
    return (a == first && b == second) || (a == second && b == first);
}
}

// Field sizes in the order LoadINIFile reads them: 36 bytes of numbers, letters and direction
// codes, five 80-byte cards, two 320-byte texts, an 80-byte card, two 8-byte reals, six flag
// letters and the 80-byte sub-folder, 1258 bytes in all. Everything after the sub-folder's zero is
// padded with spaces up to INI_LENGTH.
Bytes settings_record()
{
    Bytes b;
    b.reserve(INI_LENGTH);
    put16(b, auto_save_num);
    put16(b, FITS_Diff);
    b.push_back(static_cast<uint8_t>(fast_par));
    put16(b, default_port);
    put16(b, star_mask);
    put16(b, default_speed);
    // Any slewcom other than '1' is stored as 2.
    put16(b, slewcom == '1' ? 1 : 2);
    put16(b, slewdefault);
    b.push_back(static_cast<uint8_t>(default_back));
    b.push_back(static_cast<uint8_t>(one_zero(focus_delay)));
    put16(b, slewx);
    put16(b, slewy);
    put16(b, backlashx);
    put16(b, backlashy);
    b.push_back(static_cast<uint8_t>(one_zero(ignore_small)));
    b.push_back(static_cast<uint8_t>(telescope));
    b.push_back(static_cast<uint8_t>(one_zero(disable_interrupts)));
    put16(b, hystx);
    put16(b, hysty);
    for (char c : {dir::n, dir::s, dir::e, dir::w})
        b.push_back(static_cast<uint8_t>(c));
    put_card(b, quoted_card("OBJECT  = '", FITS_Obj));
    put_card(b, quoted_card("TELESCOP= '", FITS_Tel));
    put_card(b, quoted_card("INSTRUME= '", FITS_Ins));
    put_card(b, quoted_card("OBSERVER= '", FITS_Obs));
    put_card(b, quoted_card("ORIGIN  = '", FITS_Src));
    for (const auto& card : long_text_cards("HISTORY = '", FITS_His))
        put_card(b, card);
    for (const auto& card : long_text_cards("COMMENT = '", FITS_Com))
        put_card(b, card);
    put_card(b, quoted_card("FILTER  = '", FITS_Filter));
    put_double(b, FITS_Aperture);
    put_double(b, FITS_Focallen);
    for (int flag : {FITS_SBIG, Mk2_fast_par, apply_correction, Losmandy_pause, gotcontrolbox, Debug_Mode})
        b.push_back(static_cast<uint8_t>(yn(flag)));
    // At most 79 bytes, so the zero after the name always fits in the 80-byte field.
    std::string subdir = first_whole_bytes(auto_save_subdir, SUBDIR_FIELD - 1);
    b.insert(b.end(), subdir.begin(), subdir.end());
    b.push_back(0);
    b.resize(INI_LENGTH, ' ');
    return b;
}

// The record is written and committed before the side file. A side-file failure therefore returns
// 3 with the new record already in place. The time-zone rule is set only when both writes succeed.
int SaveINIFile(const std::string& path)
{
    FileSystem& fs = *services().files;
    // The folder's result is not checked here; a failure shows up when create fails.
    fs.make_directories(services().paths->native(INI_FOLDER));
    const Bytes record = settings_record();
    auto writer = fs.create(services().paths->native(path));
    if (!writer || !writer->write(record.data(), record.size()) || !writer->commit())
        return 3;
    if (!save_side_settings(side_file_beside(path)))
        return 3;
    set_time_zone_rule();
    return 0;
}

// Each early return of 2 keeps the fields already assigned before it, and the time-zone rule is
// then not set.
int LoadINIFile(const std::string& path)
{
    FileSystem& fs = *services().files;
    const std::string folder = services().paths->native(INI_FOLDER);
    // When there is no folder, it is made and the current values are written as a new record; the
    // result is then SaveINIFile's.
    if (!fs.is_directory(folder)) {
        if (fs.make_directories(folder))
            return SaveINIFile(path);
        return 2;
    }
    // The side file first, so that a rewrite of the record below keeps what it holds.
    load_side_settings(side_file_beside(path));
    // The record and nothing more: a longer file is read up to the record's end.
    const auto data = fs.read(services().paths->native(path), INI_LENGTH);
    if (!data)
        return 2;

    Reader r(*data);
    bool bad = false;
    int v = 0;
    char c = 0;
    std::string text;
    // check records a failure without stopping the read, unlike the early returns for a short
    // record.
    auto check = [&](bool good) { if (!good) bad = true; return good; };

    // Read unsigned, so the range is 0..65535.
    if (!r.int16(v, false)) return 2;
    auto_save_num = v;
    if (!r.int16(v)) return 2;
    FITS_Diff = v;
    if (!r.letter(c)) return 2;
    if (c != 'y' && c != 'n') {
        // Not a settings record: nothing from here on is taken.
        services().boxes->show(APP_NAME, "Failed to read fast_par value", BoxButtons::Ok, BoxIcon::None);
        return 2;
    }
    fast_par = c;
    if (!r.int16(v)) return 2;
    default_port = v;
    if (!r.int16(v)) return 2;
    // A value outside the accepted set is replaced by 15 without setting bad, so it causes no
    // rewrite; slewdefault below is replaced by 4 in the same way.
    star_mask = (v == 7 || v == 8 || v == 9 || v == 11 || v == 13 || v == 15) ? v : 15;
    if (!r.int16(v)) return 2;
    default_speed = v;
    if (!r.int16(v)) return 2;
    slewcom = v == 1 ? '1' : '2';
    if (!r.int16(v)) return 2;
    slewdefault = (v == 1 || v == 2 || v == 4) ? v : 4;
    if (!r.letter(c)) return 2;
    // Any letter is kept; set_background_colour maps an unknown letter to the red background.
    default_back = c;
    set_background_colour();
    if (!r.letter(c)) return 2;
    focus_delay = c == '1' ? 1 : 0;
    if (!r.int16(v)) return 2;
    // Rates are clamped to at least 1 rather than checked, so 0 becomes 1 without a rewrite.
    slewx = clamp_rate(v);
    if (!r.int16(v)) return 2;
    slewy = clamp_rate(v);
    if (!r.int16(v)) return 2;
    if (check(v >= 0 && v <= 20)) backlashx = v;
    if (!r.int16(v)) return 2;
    if (check(v >= 0 && v <= 20)) backlashy = v;
    if (!r.letter(c)) return 2;
    if (check(c == '1' || c == '0')) ignore_small = c == '1';
    if (!r.letter(c)) return 2;
    if (check(c == 'l' || c == 'n' || c == 'b' || c == 'i')) telescope = c;
    if (!r.letter(c)) return 2;
    if (check(c == '1' || c == '0')) disable_interrupts = c == '1';
    if (!r.int16(v)) return 2;
    if (check(v >= 0 && v <= 20)) hystx = v;
    if (!r.int16(v)) return 2;
    if (check(v >= 0 && v <= 20)) hysty = v;
    // The four letters are accepted or refused together, so one bad pair keeps all four old
    // letters.
    const uint8_t* letters = r.take(4);
    if (!letters) return 2;
    const char ln = static_cast<char>(letters[0]), ls = static_cast<char>(letters[1]);
    const char le = static_cast<char>(letters[2]), lw = static_cast<char>(letters[3]);
    if (check(is_direction_set(ln, ls, 'n', 's') && is_direction_set(le, lw, 'e', 'w'))) {
        dir::n = ln;
        dir::s = ls;
        dir::e = le;
        dir::w = lw;
    }
    std::string* cards[] = {&FITS_Obj, &FITS_Tel, &FITS_Ins, &FITS_Obs, &FITS_Src};
    for (auto* card : cards) {
        if (!r.card(text)) return 2;
        *card = text;
    }
    if (!r.long_text(text)) return 2;
    FITS_His = text;
    if (!r.long_text(text)) return 2;
    FITS_Com = text;
    if (!r.card(text)) return 2;
    FITS_Filter = text;
    double d = 0;
    if (!r.real(d)) return 2;
    // A non-finite real keeps the old value without marking the record bad.
    if (std::isfinite(d)) FITS_Aperture = d;
    if (!r.real(d)) return 2;
    if (std::isfinite(d)) FITS_Focallen = d;
    int* flags[] = {&FITS_SBIG, &Mk2_fast_par, &apply_correction, &Losmandy_pause, &gotcontrolbox, &Debug_Mode};
    // Any letter other than 'y' clears the flag; these fields have no check.
    for (int* flag : flags) {
        if (!r.letter(c)) return 2;
        *flag = c == 'y';
    }
    const uint8_t* subdir = r.take(SUBDIR_FIELD);
    if (!subdir) return 2;
    size_t length = 0;
    // The scan stops at the first zero or after 79 bytes, so the 80th byte is never taken; "M31"
    // followed by a zero and spaces gives "M31".
    while (length < SUBDIR_FIELD - 1 && subdir[length] != 0)
        ++length;
    auto_save_subdir.assign(reinterpret_cast<const char*>(subdir), length);
    set_auto_save_dir();
    // A failed check rewrites the record from the values now held, with the old values in place of
    // the refused fields. The result is then SaveINIFile's 0 or 3, and SaveINIFile sets the
    // time-zone rule itself.
    if (bad)
        return SaveINIFile(path);
    set_time_zone_rule();
    return 0;
}
