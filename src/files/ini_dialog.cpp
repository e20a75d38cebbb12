/*
 * Builds "Set Program Defaults" from a control table and binds each control to the global settings
 * value it edits. A click changes the globals at once. Most handlers first copy the six number
 * fields into their globals with ReadNumbers, apply their own change, then redraw every control
 * from the globals with ShowValues, so typed numbers are not lost to the refresh. INDI edits go
 * into indi_settings on every change. CmINI loads the settings file before the dialog and saves
 * settings and INDI keys after "Save Changes"; on Cancel it reloads only the INDI settings.
 */
#include "ini_dialog.h"

#include <functional>
#include <utility>

#include "commands/messages.h"
#include "c_numbers.h"
#include "indi_settings.h"
#include "platform/main_frame.h"
#include "platform/services.h"
#include "settings_file.h"
#include "settings_values.h"
#include "store/flags.h"
#include "utf8_text.h"

// Set together with Debug_Mode by the Debug Info Mode check box.
int Show_Interface_Details = 0;

namespace {
// The mask buttons use ID_MASK_7 + k for k 0..5, that is 17130..17135, so that block must stay
// free; ID_HYST_RA follows at 17136.
enum {
    ID_SWAP_NS = 17102, ID_SWAP_EW = 17103, ID_APPLY_CORRECTION = 17104, ID_DEBUG = 17105,
    ID_TRAIN_1 = 17106, ID_TRAIN_2 = 17107, ID_TRAIN_4 = 17108, ID_LOSMANDY = 17110,
    ID_FOCUS_DELAY = 17111, ID_COM1 = 17112, ID_COM2 = 17113, ID_BACKLASH_RA = 17114,
    ID_BACKLASH_DEC = 17115, ID_RATE_RA = 17116, ID_RATE_DEC = 17117, ID_SET_MANUALLY = 17118,
    ID_BACK_RED = 17120, ID_BACK_LIGHT = 17121, ID_BACK_DARK = 17122, ID_LX200 = 17127,
    ID_CONTROL_BOX = 17128, ID_NO_TELESCOPE = 17129, ID_MASK_7 = 17130, ID_HYST_RA = 17136,
    ID_HYST_DEC = 17137, ID_IGNORE_SMALL = 17138, ID_DISABLE_INTERRUPTS = 17139,
    ID_SUBDIR = 17147, ID_SET_DIRECTORY = 17148,
    // The INDI interface and its server, devices and device list.
    ID_INDI = 9620, ID_INDI_SERVER = 9621, ID_INDI_MOUNT = 9622, ID_INDI_FOCUSER = 9623,
    ID_INDI_LIST = 9624, ID_INDI_DEVICES = 9625,
};

// MASKS[k], MASK_LABELS[k] and control ID_MASK_7 + k belong together; k = 3 is 11 pixels on
// control 17133.
constexpr int MASKS[6] = {7, 8, 9, 11, 13, 15};
const char* const MASK_LABELS[6] = {"7 Pixels", "8 Pixels", "9 Pixels", "11 Pixels", "13 Pixels", "15 Pixels"};

std::vector<ControlSpec> ini_controls()
{
    std::vector<ControlSpec> c;
    // Labels get id -1 because no handler refers to them.
    auto label = [&](const char* text, int x, int y, int w = 200) { c.push_back({-1, ControlKind::Static, text, x, y, w, 18}); };
    // The group number keeps masks (1), backgrounds (2), telescopes (3), ports (4) and training
    // times (5) apart.
    auto radio = [&](int id, const char* text, int x, int y, int group, int width = 150) {
        c.push_back({id, ControlKind::RadioButton, text, x, y, width, 20, group});
    };
    auto check = [&](int id, const char* text, int x, int y) { c.push_back({id, ControlKind::CheckBox, text, x, y, 200, 20}); };
    // The label sits 3 pixels lower than its box so the text lines up; the box starts 175 pixels
    // to the right.
    auto edit = [&](int id, const char* text, int x, int y) {
        label(text, x, y + 3, 170);
        c.push_back({id, ControlKind::Edit, "", x + 175, y, 50, 22});
    };
    // Left column: camera and window.
    label("Normal Camera Operation", 10, 8, 250);
    label("Radius of Guide Star Mask", 10, 30);
    for (int k = 0; k < 6; ++k)
        radio(ID_MASK_7 + k, MASK_LABELS[k], 20 + (k % 2) * 110, 52 + (k / 2) * 22, 1, 100);
    label("Background Image Area", 10, 124);
    radio(ID_BACK_RED, "Red", 20, 146, 2);
    radio(ID_BACK_LIGHT, "Lt Gray", 20, 168, 2);
    radio(ID_BACK_DARK, "Dark Gray", 20, 190, 2);
    check(ID_FOCUS_DELAY, "1 Sec Delay in Focus Mode", 10, 220);
    label("Disable Interrupts", 10, 246);
    check(ID_DISABLE_INTERRUPTS, "during Download", 20, 266);
    label("Apply correction to", 10, 292);
    check(ID_APPLY_CORRECTION, "HighRes Images", 20, 312);
    label("Autosave Sub-Directory", 10, 342);
    c.push_back({ID_SUBDIR, ControlKind::Edit, "", 20, 364, 200, 22});
    c.push_back({ID_SET_DIRECTORY, ControlKind::Button, "Set Directory", 20, 392, 110, 26});
    // Right column: telescope and guiding.
    label("Telescope Guiding Parameters", 280, 8, 250);
    radio(ID_LX200, "Meade LX200 (Tm)", 290, 30, 3);
    radio(ID_CONTROL_BOX, "Control Box", 290, 52, 3);
    radio(ID_NO_TELESCOPE, "None", 290, 74, 3);
    // In group 3 with the other telescope choices, though placed beside the LX200 button.
    radio(ID_INDI, "INDI", 440, 30, 3, 90);
    label("Select Com Port", 280, 100);
    radio(ID_COM1, "Com 1", 290, 122, 4, 100);
    radio(ID_COM2, "Com 2", 400, 122, 4, 100);
    label("Guide Training time", 280, 148);
    radio(ID_TRAIN_1, "1 Sec", 290, 170, 5, 65);
    radio(ID_TRAIN_2, "2 Sec", 360, 170, 5, 65);
    radio(ID_TRAIN_4, "4 Sec", 430, 170, 5, 65);
    edit(ID_RATE_RA, "Pixels per sec in RA", 280, 198);
    edit(ID_RATE_DEC, "Pixels per sec in Dec", 280, 224);
    edit(ID_BACKLASH_RA, "RA Backlash", 280, 250);
    edit(ID_BACKLASH_DEC, "Dec Backlash", 280, 276);
    edit(ID_HYST_RA, "Hysteresis in RA (0-20)", 280, 302);
    edit(ID_HYST_DEC, "Hysteresis in Dec (0-20)", 280, 328);
    c.push_back({ID_SET_MANUALLY, ControlKind::Button, "Set Manually", 280, 356, 110, 26});
    check(ID_IGNORE_SMALL, "Ignore drift < 1 pixel", 280, 388);
    label("70ms delay when changing", 280, 414);
    check(ID_LOSMANDY, "correction direction", 290, 434);
    label("Miscellaneous", 10, 430, 200);
    check(ID_DEBUG, "Debug Info Mode", 20, 452);
    check(ID_SWAP_NS, "Swap n/s direction", 280, 462);
    check(ID_SWAP_EW, "Swap e/w direction", 280, 484);
    label("INDI Server (host:port)", 10, 514, 170);
    c.push_back({ID_INDI_SERVER, ControlKind::Edit, "", 185, 511, 200, 22});
    label("INDI Mount", 10, 540, 170);
    c.push_back({ID_INDI_MOUNT, ControlKind::Edit, "", 185, 537, 200, 22});
    label("INDI Focuser", 10, 566, 170);
    c.push_back({ID_INDI_FOCUSER, ControlKind::Edit, "", 185, 563, 200, 22});
    c.push_back({ID_INDI_LIST, ControlKind::Button, "List Devices", 400, 511, 120, 26});
    // Shows indi_devices_text, the result of "List Devices".
    c.push_back({ID_INDI_DEVICES, ControlKind::Static, "", 10, 592, 520, 36});
    // CmINI saves only when Execute returns IDOK, the id of this button.
    c.push_back({IDOK, ControlKind::DefaultButton, "Save Changes", 120, 640, 110, 28});
    c.push_back({IDCANCEL, ControlKind::Button, "Cancel", 300, 640, 110, 28});
    return c;
}
}

// Loads the INDI settings first so the three INDI edits show the saved values when ShowValues
// runs.
TINIDialog::TINIDialog() : Dialog(RESOURCE, "Set Program Defaults", 540, 680, ini_controls())
{
    load_indi_settings();
    for (int k = 0; k < 6; ++k) {
        const int mask = MASKS[k];
        // Each lambda captures its own copy of mask from this loop pass.
        on_click(ID_MASK_7 + k, [this, mask] { ReadNumbers(); star_mask = mask; ShowValues(); });
    }
    const std::pair<int, char> backs[] = {{ID_BACK_RED, 'r'}, {ID_BACK_LIGHT, 'l'}, {ID_BACK_DARK, 'g'}};
    for (const auto& [id, back_letter] : backs)
        on_click(id, [this, letter = back_letter] {
            ReadNumbers();
            default_back = letter;
            // The background colour is applied and back_changed set at once, before the dialog
            // closes.
            set_background_colour();
            back_changed = 1;
            ShowValues();
        });
    // The letter 'n' is what CmINI tests when it sets the telescope button.
    const std::pair<int, char> scopes[] = {{ID_LX200, 'l'}, {ID_CONTROL_BOX, 'b'}, {ID_NO_TELESCOPE, 'n'}, {ID_INDI, 'i'}};
    for (const auto& [id, scope_letter] : scopes)
        on_click(id, [this, letter = scope_letter] { ReadNumbers(); telescope = letter; ShowValues(); });
    on_click(ID_COM1, [this] { ReadNumbers(); slewcom = '1'; ShowValues(); });
    on_click(ID_COM2, [this] { ReadNumbers(); slewcom = '2'; ShowValues(); });
    const std::pair<int, int> trains[] = {{ID_TRAIN_1, 1}, {ID_TRAIN_2, 2}, {ID_TRAIN_4, 4}};
    for (const auto& [id, train_seconds] : trains)
        on_click(id, [this, seconds = train_seconds] { ReadNumbers(); slewdefault = seconds; ShowValues(); });
    on_click(ID_SET_MANUALLY, [this] { ReadNumbers(); ShowValues(); });
    // Each entry points at a global int; a click turns any nonzero value into 0 and 0 into 1.
    const std::pair<int, int*> toggles[] = {{ID_IGNORE_SMALL, &ignore_small}, {ID_LOSMANDY, &Losmandy_pause},
                                            {ID_FOCUS_DELAY, &focus_delay}, {ID_DISABLE_INTERRUPTS, &disable_interrupts},
                                            {ID_APPLY_CORRECTION, &apply_correction}};
    for (const auto& [id, toggle_flag] : toggles)
        on_click(id, [this, flag = toggle_flag] { ReadNumbers(); *flag = *flag ? 0 : 1; ShowValues(); });
    // Copies the new Debug_Mode into Show_Interface_Details so the link's interface details follow
    // the check box.
    on_click(ID_DEBUG, [this] {
        Debug_Mode = Debug_Mode ? 0 : 1;
        Show_Interface_Details = Debug_Mode;
        ShowValues();
    });
    // The check box state is read back from the letters: it is checked when dir::n holds 's', so a
    // second click swaps them back.
    on_click(ID_SWAP_NS, [this] { ReadNumbers(); std::swap(dir::n, dir::s); ShowValues(); });
    on_click(ID_SWAP_EW, [this] { ReadNumbers(); std::swap(dir::e, dir::w); ShowValues(); });
    on_click(ID_SET_DIRECTORY, [this] { ReadNumbers(); SetDirectory(); ShowValues(); });
    // May wait up to INDI_DEVICE_WAIT_MS plus 300 ms in indi_wait_for; ShowValues then shows the
    // text it left.
    on_click(ID_INDI_LIST, [this] { ReadNumbers(); ListIndiDevices(); ShowValues(); });
    // Pointers to members let one loop bind all three edits. Each change writes the whole text
    // into the shared record, which is why CmINI reloads the record on Cancel.
    const std::pair<int, std::string IndiSettings::*> indi_fields[] = {
        {ID_INDI_SERVER, &IndiSettings::server}, {ID_INDI_MOUNT, &IndiSettings::mount},
        {ID_INDI_FOCUSER, &IndiSettings::focuser}};
    for (const auto& [id, indi_field] : indi_fields)
        on_change(id, [this, id = id, field = indi_field] { indi_settings().*field = GetText(id); });
}

void TINIDialog::SetupWindow()
{
    ShowValues();
}

void TINIDialog::Paint(Painter&)
{
    // Each paint sets every control again from the globals.
    ShowValues();
}

void TINIDialog::ShowValues()
{
    // Falls back to the last button (15 Pixels) when star_mask matches none of MASKS.
    int mask_index = 5;
    for (int k = 0; k < 6; ++k)
        if (star_mask == MASKS[k])
            mask_index = k;
    SetCheck(ID_MASK_7 + mask_index, 1);
    // Any letter other than 'r' or 'l' shows Dark Gray; for the telescope, any unknown letter
    // shows None.
    SetCheck(default_back == 'r' ? ID_BACK_RED : default_back == 'l' ? ID_BACK_LIGHT : ID_BACK_DARK, 1);
    SetCheck(telescope == 'l' ? ID_LX200 : telescope == 'b' ? ID_CONTROL_BOX : telescope == 'i' ? ID_INDI : ID_NO_TELESCOPE, 1);
    // Any slewcom other than '1' shows Com 2, and any slewdefault other than 1 or 2 shows 4 Sec.
    SetCheck(slewcom == '1' ? ID_COM1 : ID_COM2, 1);
    SetCheck(slewdefault == 1 ? ID_TRAIN_1 : slewdefault == 2 ? ID_TRAIN_2 : ID_TRAIN_4, 1);
    SetText(ID_RATE_RA, std::to_string(slewx));
    SetText(ID_RATE_DEC, std::to_string(slewy));
    SetText(ID_BACKLASH_RA, std::to_string(backlashx));
    SetText(ID_BACKLASH_DEC, std::to_string(backlashy));
    SetText(ID_HYST_RA, std::to_string(hystx));
    SetText(ID_HYST_DEC, std::to_string(hysty));
    SetCheck(ID_IGNORE_SMALL, ignore_small ? 1 : 0);
    SetCheck(ID_LOSMANDY, Losmandy_pause ? 1 : 0);
    SetCheck(ID_FOCUS_DELAY, focus_delay ? 1 : 0);
    SetCheck(ID_DISABLE_INTERRUPTS, disable_interrupts ? 1 : 0);
    SetCheck(ID_APPLY_CORRECTION, apply_correction ? 1 : 0);
    SetCheck(ID_DEBUG, Debug_Mode ? 1 : 0);
    SetCheck(ID_SWAP_NS, dir::n == 's' ? 1 : 0);
    SetCheck(ID_SWAP_EW, dir::e == 'w' ? 1 : 0);
    SetText(ID_SUBDIR, auto_save_subdir);
    const IndiSettings& indi = indi_settings();
    SetText(ID_INDI_SERVER, indi.server);
    SetText(ID_INDI_MOUNT, indi.mount);
    SetText(ID_INDI_FOCUSER, indi.focuser);
    SetText(ID_INDI_DEVICES, indi_devices_text);
}

void TINIDialog::ListIndiDevices()
{
    std::string error;
    const auto names = indi_list_devices(error);
    // With no names, the text is the error from indi_list_devices.
    indi_devices_text = names.empty() ? error : "Devices:";
    for (size_t i = 0; i < names.size(); ++i)
        indi_devices_text += (i ? ", \"" : " \"") + names[i] + "\"";
}

void TINIDialog::ReadNumbers()
{
    // Each field is read and passed through a clamp before it is stored; both hysteresis fields
    // use the backlash clamp.
    slewx = clamp_rate(read_signed_field(GetText(ID_RATE_RA)));
    slewy = clamp_rate(read_signed_field(GetText(ID_RATE_DEC)));
    backlashx = clamp_backlash(read_signed_field(GetText(ID_BACKLASH_RA)));
    backlashy = clamp_backlash(read_signed_field(GetText(ID_BACKLASH_DEC)));
    hystx = clamp_backlash(read_signed_field(GetText(ID_HYST_RA)));
    hysty = clamp_backlash(read_signed_field(GetText(ID_HYST_DEC)));
}

void TINIDialog::SetDirectory()
{
    // The settings record holds 79 bytes of it; a name is never cut inside a character.
    const std::string text = first_whole_bytes(GetText(ID_SUBDIR), 79);
    // Stored before set_auto_save_dir runs.
    auto_save_subdir = text;
    set_auto_save_dir();
}

void CmINI()
{
    // When the settings file cannot be loaded, message 20 is shown and the current values are
    // written out before the dialog opens.
    if (LoadINIFile(INI_FILE) != 0) {
        messages(20);
        SaveINIFile(INI_FILE);
    }
    TINIDialog dialog;
    if (dialog.Execute() == IDOK) {
        // Because of the ||, the INDI keys are not saved when SaveINIFile fails; either failure
        // shows message 24.
        if (SaveINIFile(INI_FILE) != 0 || !save_indi_settings())
            messages(24);
    } else {
        load_indi_settings();   // what was typed is dropped
    }
    // No frame means nothing to update; any telescope choice but 'n' passes true.
    if (MainFrame* frame = services().frame) {
        frame->set_telescope_button(telescope != 'n');
        frame->invalidate();
    }
}
