/*
 * Builds the Unsharp Mask and Median settings dialogs on one layout: a radius and a power, each an
 * edit box paired with a horizontal scroll bar used as a spin. Each dialog keeps the radius in
 * white and the power in black. Spin clicks step the member within its bounds. Typed values go
 * through the field binding. Both paths redisplay the edit text and scroll position from the
 * member. The Median power is stored in tenths, so 1..10 reads 0.1..1.0.
 */
#include "filter_dialogs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/services.h"
#include "stretch.h"

namespace {
void help_box(const char* caption, const char* text)
{
    services().boxes->show(caption, text, BoxButtons::Ok);
}

// A spin's line-left and line-right notifications; other scroll actions do nothing.
template <class Down, class Up>
void spin(Dialog& d, int id, Down down, Up up)
{
    // Line-left arrives as LineUp and line-right as LineDown, so the left arrow lowers the value.
    // The position argument is ignored because the value lives in the member.
    d.on_scroll(id, [down, up](ScrollCode code, int) {
        if (code == ScrollCode::LineUp) down();
        else if (code == ScrollCode::LineDown) up();
    });
}

std::string whole(uint32_t value)
{
    return std::to_string(value);
}

std::string tenths(uint32_t value)
{
    char text[32];
    // The integer counts tenths: 6 gives "0.6" and 10 gives "1.0".
    std::snprintf(text, sizeof text, "%1.1f", value * 0.1);
    return text;
}

// Shows VALUE in EDIT (as TEXT writes it) and on SPIN.
void show_value(Dialog& d, uint32_t value, int edit, int spin, std::string (*text)(uint32_t))
{
    d.SetText(edit, text(value));
    // The scroll position is the stored integer itself, so tenths value 6 sits at position 6 of
    // 1..10.
    d.SetScrollPos(spin, static_cast<int>(value));
}

// Steps VALUE by one in the direction of DELTA within LOW..HIGH, then shows it.
void step_value(Dialog& d, uint32_t& value, int delta, uint32_t low, uint32_t high, int edit, int spin,
                std::string (*text)(uint32_t))
{
    // At either bound the value stays put but is shown again; radius 7 with a right click stays 7.
    if (delta < 0 && value > low) --value;
    if (delta > 0 && value < high) ++value;
    show_value(d, value, edit, spin, text);
}

// The value of EDIT may also be typed, within LOW..HIGH (in tenths when TEXT shows tenths).
void typed_value(Dialog& d, uint32_t& value, int low, int high, int edit, int spin, std::string (*text)(uint32_t))
{
    // The binding gets the value, the bounds and a setter that stores and redisplays. value and
    // the dialog are captured by reference, so both must outlive the binding.
    d.bind_spin_field(edit, {spin, [&value] { return static_cast<int>(value); }, [low] { return low; },
                             [high] { return high; },
                             [&d, &value, edit, spin, text](int v) {
                                 value = static_cast<uint32_t>(v);
                                 show_value(d, value, edit, spin, text);
                             },
                             text == tenths ? 1 : 0});
}

// Both dialogs: a radius and a power, each an edit field with its spin, and OK, Cancel, Help.
std::vector<ControlSpec> two_spin_controls(int edit_radius, int spin_radius, const char* radius,
                                           int edit_power, int spin_power, const char* power, int help)
{
    // Labels carry id -1 and get no handlers; each edit's first text is the string the caller
    // passes.
    return {
        {-1, ControlKind::Static, "Radius", 16, 18, 60, 16},
        {edit_radius, ControlKind::Edit, radius, 90, 16, 50, 20},
        {spin_radius, ControlKind::HScroll, "", 146, 16, 34, 20},
        {-1, ControlKind::Static, "Power", 16, 52, 60, 16},
        {edit_power, ControlKind::Edit, power, 90, 50, 50, 20},
        {spin_power, ControlKind::HScroll, "", 146, 50, 34, 20},
        {IDOK, ControlKind::DefaultButton, "OK", 10, 96, 80, 26},
        {IDCANCEL, ControlKind::Button, "Cancel", 100, 96, 80, 26},
        {help, ControlKind::Button, "Help", 190, 96, 80, 26},
    };
}
}

// ---------------------------------------------------------------- Unsharp Mask

const char* const TUnsharpDialog::HELP_TEXT = "Use controls to vary the radius from 1 to 7, and the power from 1 to 7.";

TUnsharpDialog::TUnsharpDialog()
    : Dialog(RESOURCE, "Unsharp Mask Filter", 280, 140,
             two_spin_controls(EDIT_RADIUS, SPIN_RADIUS, "3", EDIT_POWER, SPIN_POWER, "1", HELP))
{
    spin(*this, SPIN_RADIUS, [this] { DecrementWhite(); }, [this] { IncrementWhite(); });
    spin(*this, SPIN_POWER, [this] { DecrementBlack(); }, [this] { IncrementBlack(); });
    on_click(HELP, [this] { Dialog1Help(); });
    typed_value(*this, white, 1, 7, EDIT_RADIUS, SPIN_RADIUS, whole);
    typed_value(*this, black, 1, 7, EDIT_POWER, SPIN_POWER, whole);
}

void TUnsharpDialog::SetupWindow()
{
    // These ranges must match the 1..7 bounds used for stepping and typing, or the bar and the
    // value can disagree.
    SetScrollRange(SPIN_RADIUS, 1, 7, 1);
    SetScrollPos(SPIN_RADIUS, static_cast<int>(white));
    SetScrollRange(SPIN_POWER, 1, 7, 1);
    SetScrollPos(SPIN_POWER, static_cast<int>(black));
}

void TUnsharpDialog::DecrementWhite() { step_value(*this, white, -1, 1, 7, EDIT_RADIUS, SPIN_RADIUS, whole); }

void TUnsharpDialog::IncrementWhite() { step_value(*this, white, 1, 1, 7, EDIT_RADIUS, SPIN_RADIUS, whole); }

void TUnsharpDialog::DecrementBlack() { step_value(*this, black, -1, 1, 7, EDIT_POWER, SPIN_POWER, whole); }

void TUnsharpDialog::IncrementBlack() { step_value(*this, black, 1, 1, 7, EDIT_POWER, SPIN_POWER, whole); }

void TUnsharpDialog::Dialog1Help()
{
    help_box(HELP_CAPTION, HELP_TEXT);
}

// ---------------------------------------------------------------- Median

const char* const TMedianDialog::HELP_TEXT = "Use controls to vary the radius from 1 to 3, and the power from 0.1 to 1.";

TMedianDialog::TMedianDialog()
    : Dialog(RESOURCE, "Median Filter", 280, 140,
             two_spin_controls(EDIT_RADIUS, SPIN_RADIUS, "1", EDIT_POWER, SPIN_POWER, ".6", HELP))
{
    spin(*this, SPIN_RADIUS, [this] { DecrementWhite(); }, [this] { IncrementWhite(); });
    spin(*this, SPIN_POWER, [this] { DecrementBlack(); }, [this] { IncrementBlack(); });
    on_click(HELP, [this] { Dialog1Help(); });
    typed_value(*this, white, 1, 3, EDIT_RADIUS, SPIN_RADIUS, whole);
    // The power is held in tenths 1..10, matching the initial text ".6" as stored value 6.
    typed_value(*this, black, 1, 10, EDIT_POWER, SPIN_POWER, tenths);
}

void TMedianDialog::SetupWindow()
{
    SetScrollRange(SPIN_RADIUS, 1, 3, 1);
    SetScrollPos(SPIN_RADIUS, static_cast<int>(white));
    SetScrollRange(SPIN_POWER, 1, 10, 1);
    SetScrollPos(SPIN_POWER, static_cast<int>(black));
}

void TMedianDialog::DecrementWhite() { step_value(*this, white, -1, 1, 3, EDIT_RADIUS, SPIN_RADIUS, whole); }

void TMedianDialog::IncrementWhite() { step_value(*this, white, 1, 1, 3, EDIT_RADIUS, SPIN_RADIUS, whole); }

// Power steps a tenth at a time, so 0.6 with a left click becomes 0.5.
void TMedianDialog::DecrementBlack() { step_value(*this, black, -1, 1, 10, EDIT_POWER, SPIN_POWER, tenths); }

void TMedianDialog::IncrementBlack() { step_value(*this, black, 1, 1, 10, EDIT_POWER, SPIN_POWER, tenths); }

void TMedianDialog::Dialog1Help()
{
    help_box(HELP_CAPTION, HELP_TEXT);
}
