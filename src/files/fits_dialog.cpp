/*
 * Implements the FITS DETAILS dialog and the three commands that open it. SetupWindow fills the
 * fields from the FITS_* globals, and ShowValues keeps the hour scroll bar, the hour text and the
 * three check boxes in step with time_value and the flags. The check boxes change their globals
 * the moment they are clicked. Text and number fields are copied back only in EndDialog, which
 * runs from CanClose. CmFITSSave saves the image after OK, CmEditFITSText loads and saves the
 * settings file around the dialog, and CmViewFITSText only shows it.
 */
#include "fits_dialog.h"

#include <ctime>

#include "commands/messages.h"
#include "c_numbers.h"
#include "fits_file.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "raw_file.h"
#include "settings_file.h"
#include "settings_values.h"
#include "platform/side_settings.h"
#include "standard_fits_writer.h"
#include "utf8_text.h"

namespace {
enum {
    ID_OBJECT = 101, ID_OBSERVER = 102, ID_DATE = 103, ID_TELESCOPE = 104, ID_INSTRUMENT = 105,
    ID_COMMENTS = 106, ID_HISTORY = 107, ID_EIGHTBIT = 108, ID_ORIGIN = 109, ID_TIME = 110,
    ID_HOURS = 111, ID_HOURS_SHOWN = 112, ID_FOCAL = 113, ID_APERTURE = 114, ID_FILTER = 115,
    ID_EXPOSURE = 116, ID_SBIG = 117,
    ID_STANDARD = 9600,   // "Standard FITS header": the side setting fits_standard
};

// Rows are placed 28 units apart, and the multi-line fields take 68. Changing a height means
// moving every control below it and the dialog's 586 height.
std::vector<ControlSpec> fits_controls()
{
    std::vector<ControlSpec> c;
    int y = 10;
    auto row = [&](const char* label, int id, int width = 300) {
        c.push_back({-1, ControlKind::Static, label, 10, y + 3, 150, 18});
        c.push_back({id, ControlKind::Edit, "", 165, y, width, 22});
        y += 28;
    };
    row("Object:", ID_OBJECT);
    row("Observer:", ID_OBSERVER);
    row("Origin:", ID_ORIGIN);
    row("Telescope:", ID_TELESCOPE);
    row("Instrumentation:", ID_INSTRUMENT);
    row("Focal Len (ins):", ID_FOCAL, 120);
    row("Aperture (Sq. ins):", ID_APERTURE, 120);
    row("Filter:", ID_FILTER);
    row("Exposure (secs):", ID_EXPOSURE, 120);
    row("Date:", ID_DATE, 120);
    row("Time:", ID_TIME, 120);
    c.push_back({-1, ControlKind::Static, "History:", 10, y + 3, 150, 18});
    c.push_back({ID_HISTORY, ControlKind::MultiLineEdit, "", 165, y, 300, 60});
    y += 68;
    c.push_back({-1, ControlKind::Static, "Comments:", 10, y + 3, 150, 18});
    c.push_back({ID_COMMENTS, ControlKind::MultiLineEdit, "", 165, y, 300, 60});
    y += 68;
    c.push_back({-1, ControlKind::Static, "Time Difference to UT in Hrs:", 10, y + 3, 200, 18});
    c.push_back({ID_HOURS, ControlKind::HScroll, "", 215, y, 150, 20});
    c.push_back({ID_HOURS_SHOWN, ControlKind::Edit, "", 375, y, 50, 22});
    y += 30;
    c.push_back({ID_EIGHTBIT, ControlKind::CheckBox, "8 bit integer (16 bit default)", 10, y, 250, 20});
    c.push_back({ID_SBIG, ControlKind::CheckBox, "Unsigned Integer Format", 265, y, 200, 20});
    y += 26;
    c.push_back({ID_STANDARD, ControlKind::CheckBox, "Standard FITS header", 10, y, 250, 20});
    y += 32;
    c.push_back({IDOK, ControlKind::DefaultButton, "Continue", 120, y, 90, 26});
    c.push_back({IDCANCEL, ControlKind::Button, "Abort", 260, y, 90, 26});
    return c;
}

// The text of an edit field as the dialog reads it back: at most MAX characters (never a part of
// one), line breaks of a multi-line field as spaces (a FITS card holds printable characters only).
std::string field_text(const std::string& text, size_t max)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // The CR of a CRLF pair is dropped, so a line break becomes one space: "a\r\nb" reads as
        // "a b".
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(static_cast<unsigned char>(ch) < 32 ? ' ' : ch);
    }
    return first_characters(out, max);
}
}

TFITSDialog::TFITSDialog() : Dialog(RESOURCE, "FITS DETAILS", 480, 586, fits_controls())
{
    // Only the arrows step the hours; any other scroll action puts the bar back on the value.
    on_scroll(ID_HOURS, [this](ScrollCode code, int) {
        // On the horizontal bar the left arrow (LineUp) lowers the hour and the right arrow raises
        // it.
        if (code == ScrollCode::LineUp)
            DecrementHr();
        else if (code == ScrollCode::LineDown)
            IncrementHr();
        else
            ShowValues();
    });
    // Typing in the hour field stores the value in time_value and re-shows it, within the bounds
    // -11 and 11 given here.
    bind_spin_field(ID_HOURS_SHOWN, {ID_HOURS, [this] { return time_value; }, [] { return -11; }, [] { return 11; },
                                     [this](int hours) {
                                         time_value = hours;
                                         ShowValues();
                                     }});
    on_click(ID_EIGHTBIT, [this] { Set8bit(); });
    on_click(ID_SBIG, [this] { SetSBIG(); });
    on_click(ID_STANDARD, [this] { SetStandard(); });
}

void TFITSDialog::SetupWindow()
{
    SetText(ID_OBJECT, FITS_Obj);
    SetText(ID_OBSERVER, FITS_Obs);
    SetText(ID_ORIGIN, FITS_Src);
    SetText(ID_TELESCOPE, FITS_Tel);
    SetText(ID_INSTRUMENT, FITS_Ins);
    SetText(ID_FOCAL, c_format_double("%f", FITS_Focallen));
    SetText(ID_APERTURE, c_format_double("%f", FITS_Aperture));
    SetText(ID_FILTER, FITS_Filter);
    SetText(ID_EXPOSURE, c_format_double("%f", FITS_Exptime));
    SetText(ID_DATE, FITS_Date);
    SetText(ID_TIME, FITS_Time);
    SetText(ID_HISTORY, FITS_His);
    SetText(ID_COMMENTS, FITS_Com);
    // An offset outside -11 to 11 is shown as 0. After OK, FITS_Diff becomes that 0: for example,
    // 13 turns into 0.
    time_value = (FITS_Diff >= -11 && FITS_Diff <= 11) ? FITS_Diff : 0;
    ShowValues();
}

void TFITSDialog::Paint(Painter&)
{
    // Each repaint re-syncs the scroll bar, hour text and check boxes with the current values.
    ShowValues();
}

void TFITSDialog::ShowValues()
{
    SetScrollRange(ID_HOURS, -11, 11, 1);
    SetScrollPos(ID_HOURS, time_value);
    SetText(ID_HOURS_SHOWN, std::to_string(time_value));
    SetCheck(ID_EIGHTBIT, eightbit ? 1 : 0);
    SetCheck(ID_SBIG, FITS_SBIG ? 1 : 0);
    SetCheck(ID_STANDARD, fits_standard_wanted() ? 1 : 0);
}

void TFITSDialog::DecrementHr()
{
    if (time_value > -11)
        --time_value;
    ShowValues();
}

void TFITSDialog::IncrementHr()
{
    if (time_value < 11)
        ++time_value;
    ShowValues();
}

void TFITSDialog::Set8bit()
{
    // This changes the global directly, so the choice stands even if the dialog is then aborted.
    eightbit = eightbit ? 0 : 1;
    ShowValues();
}

void TFITSDialog::SetSBIG()
{
    FITS_SBIG = FITS_SBIG ? 0 : 1;
    ShowValues();
}

// Like the other check boxes the change is in effect at once and reaches the disk with the next
// save of the settings.
void TFITSDialog::SetStandard()
{
    side_settings().set_bool("fits_standard", !fits_standard_wanted());
    ShowValues();
}

bool TFITSDialog::CanClose()
{
    // Every close request copies the fields back and is allowed.
    EndDialog();
    return true;
}

void TFITSDialog::EndDialog()
{
    // Field limits: 67 characters for single-line text, 10 for the date, 11 for the time, 254 for
    // history and comments, 19 for numbers.
    FITS_Obj = field_text(GetText(ID_OBJECT), 67);
    FITS_Obs = field_text(GetText(ID_OBSERVER), 67);
    FITS_Src = field_text(GetText(ID_ORIGIN), 67);
    FITS_Tel = field_text(GetText(ID_TELESCOPE), 67);
    FITS_Ins = field_text(GetText(ID_INSTRUMENT), 67);
    FITS_Filter = field_text(GetText(ID_FILTER), 67);
    FITS_Date = field_text(GetText(ID_DATE), 10);
    FITS_Time = field_text(GetText(ID_TIME), 11);
    FITS_His = field_text(GetText(ID_HISTORY), 254);
    FITS_Com = field_text(GetText(ID_COMMENTS), 254);
    // A number that does not parse, such as "abc", leaves the previous value in place.
    if (auto v = c_parse_double(field_text(GetText(ID_FOCAL), 19)))
        FITS_Focallen = *v;
    if (auto v = c_parse_double(field_text(GetText(ID_APERTURE), 19)))
        FITS_Aperture = *v;
    if (auto v = c_parse_double(field_text(GetText(ID_EXPOSURE), 19)))
        FITS_Exptime = *v;
    FITS_Diff = time_value;
}

void CmFITSSave()
{
    // Each command clears eightbit before opening the dialog, so 16-bit data is the starting
    // choice.
    eightbit = 0;
    // A date shorter than the 10 characters of YYYY-MM-DD, including an empty one, is replaced
    // with today's local date.
    if (FITS_Date.size() < 10) {
        const std::tm today = services().clock->local_time();
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
        FITS_Date = date;
    }
    TFITSDialog dialog;
    if (dialog.Execute() != IDOK)
        return;
    // save_FITS is raised only around CmFileSave, so that call writes FITS and later saves do not.
    save_FITS = 1;
    CmFileSave();
    save_FITS = 0;
}

void CmEditFITSText()
{
    // If the settings file cannot be loaded, message 42 appears and the file is rewritten from the
    // current values.
    if (LoadINIFile(INI_FILE) != 0) {
        messages(42);
        SaveINIFile(INI_FILE);
    }
    eightbit = 0;
    TFITSDialog dialog;
    if (dialog.Execute() != IDOK)
        return;
    // The settings are written only after OK; a failed write shows message 24.
    if (SaveINIFile(INI_FILE) != 0)
        messages(24);
}

void CmViewFITSText()
{
    TFITSDialog dialog;
    // The result is ignored, and nothing is written to disk here.
    dialog.Execute();
}
