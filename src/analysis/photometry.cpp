/*
 * Runs photometry mode. It sums square masks of the current image around clicked points as object,
 * comparison or background, shows their per-pixel means and the magnitude difference in the
 * PHOTOMETRY window, and outlines them over the image. CmPhotometry resets the state and opens the
 * window; the main window then routes clicks to photometry_click and pointer moves to
 * photometry_move. Both update the globals and refresh the window through EvPaint. The mask radius
 * is the shared cur_rad, and changing it clears what was measured. Closing the window ends the
 * mode and restores the arrow cursor.
 */
#include "photometry.h"

#include <cmath>
#include <cstdio>

#include "analysis_views.h"
#include "commands/command_ids.h"
#include "commands/commands.h"
#include "commands/messages.h"
#include "display/histogram.h"
#include "display/window_display.h"
#include "platform/main_frame.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/services.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"

char ph_object = 'o';
int back_select = 0;
int obj_x = 0;
int32_t obj_val = 0;
int comp_x = 0, comp_y = 0;
int32_t comp_val = 0;
int back_x = 0, back_y = 0;
int32_t back_val = 0;
int mast_x = 0, mast_y = 0;
int32_t mast_val = 0;

ModelessWindow<TPHDialog> TPH;

namespace {
enum Id {
    ID_OBJECT = 101, ID_COMPARISON = 102, ID_BACKGROUND = 103,
    ID_OBJ_X = 104, ID_OBJ_Y = 105, ID_COMP_X = 106, ID_COMP_Y = 107, ID_BACK_X = 108, ID_BACK_Y = 109,
    ID_OBJ_VAL = 110, ID_COMP_VAL = 111, ID_BACK_VAL = 112, ID_MAGNITUDE = 113,
    ID_MASK5 = 114, ID_MASK7 = 115, ID_MASK9 = 116, ID_MASK1 = 117, ID_MASK13 = 118, ID_MASK17 = 119,
    ID_MAST_X = 1018, ID_MAST_Y = 1019, ID_MAST_VAL = 1020,
};

// Right-aligned in seven characters with no decimals, so the value is rounded to a whole number.
std::string f7(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%7.0f", v);
    return text;
}

void repaint_main_window()
{
    if (services().frame)
        services().frame->invalidate();
}

void clear_measurements()
{
    // obj_y is also the row of the row profile, so clearing the measurements resets that row too.
    obj_val = comp_val = back_val = 0;
    obj_x = obj_y = comp_x = comp_y = back_x = back_y = 0;
    repaint_main_window();
}


std::string outside_text(int x, int y)
{
    char text[160];
    std::snprintf(text, sizeof text, "Sorry, outside Image area - try again\n\nx position = %5d\ny position = %5d", x, y);
    return text;
}
}

// The masks measured so far, over the image: object red, comparison cyan, background yellow.
void paint_photometry_masks(Painter& painter, const View& view)
{
    struct Mask { int x, y; int32_t sum; Rgb colour; };
    const Mask masks[] = {
        {obj_x, obj_y, obj_val, {255, 0, 0}},
        {comp_x, comp_y, comp_val, {0, 255, 255}},
        {back_x, back_y, back_val, {255, 255, 0}},
    };
    const int r = cur_rad;
    for (const Mask& m : masks) {
        // A zero position and a zero sum, as left by clear_measurements and reset_photometry, mean
        // the mask was never measured.
        if (m.x == 0 && m.y == 0 && m.sum == 0)
            continue;   // not measured
        painter.set_pen(m.colour, 1);
        // The right and bottom edges are exclusive, hence r + 1. With r = 4 at (100, 50), the
        // rectangle spans 96..104 by 46..54, the 9 x 9 mask.
        painter.rectangle(image_rect_to_window(m.x - r, m.y - r, m.x + r + 1, m.y + r + 1, view));
    }
}

// It does no bounds checking, so callers must keep the whole (2r+1) x (2r+1) square inside the
// plane. Rows are width1 samples apart.
int32_t mask_sum(const uint16_t* plane, int x, int y, int r)
{
    int32_t sum = 0;
    for (int row = y - r; row <= y + r; ++row)
        for (int col = x - r; col <= x + r; ++col)
            sum += plane[row * width1 + col];
    return sum;
}

std::string magnitude_text()
{
    // Empty until both stars are measured and each is brighter than the background, which keeps
    // the logarithm's argument positive.
    if (obj_val == 0 || comp_val == 0 || obj_val <= back_val || comp_val <= back_val)
        return {};
    const float object_light = static_cast<float>(obj_val - back_val);
    const float comparison_light = static_cast<float>(comp_val - back_val);
    char text[64];
    // Example: object minus background 1000 and comparison minus background 10000 give a ratio of
    // 0.1, and -2.5 * log10(0.1) shows "2.50". A fainter object gives a positive difference.
    const float ratio = object_light / comparison_light;   // single-precision, then log10 in double
    std::snprintf(text, sizeof text, "%2.2f", -2.5 * std::log10(static_cast<double>(ratio)));
    return text;
}

TPHDialog::TPHDialog()
    : Dialog(RESOURCE, "PHOTOMETRY", 420, 330, {
          {ID_OBJECT, ControlKind::RadioButton, "Object", 12, 30, 110, 20, 1},
          {ID_COMPARISON, ControlKind::RadioButton, "Comparison", 12, 56, 110, 20, 1},
          {ID_BACKGROUND, ControlKind::RadioButton, "Background", 12, 82, 110, 20, 1},
          {-1, ControlKind::Static, "x", 150, 10, 40, 16},
          {-1, ControlKind::Static, "y", 200, 10, 40, 16},
          {-1, ControlKind::Static, "Value", 260, 10, 60, 16},
          {ID_OBJ_X, ControlKind::Edit, "", 130, 30, 50, 20},
          {ID_OBJ_Y, ControlKind::Edit, "", 186, 30, 50, 20},
          {ID_OBJ_VAL, ControlKind::Edit, "", 244, 30, 80, 20},
          {ID_COMP_X, ControlKind::Edit, "", 130, 56, 50, 20},
          {ID_COMP_Y, ControlKind::Edit, "", 186, 56, 50, 20},
          {ID_COMP_VAL, ControlKind::Edit, "", 244, 56, 80, 20},
          {ID_BACK_X, ControlKind::Edit, "", 130, 82, 50, 20},
          {ID_BACK_Y, ControlKind::Edit, "", 186, 82, 50, 20},
          {ID_BACK_VAL, ControlKind::Edit, "", 244, 82, 80, 20},
          {-1, ControlKind::Static, "Magnitude difference", 130, 114, 140, 16},
          {ID_MAGNITUDE, ControlKind::Edit, "", 274, 112, 60, 20},
          {-1, ControlKind::GroupBox, "Diameter of Mask", 12, 146, 396, 76},
          {ID_MASK1, ControlKind::RadioButton, "Single Pixel", 22, 166, 110, 20, 2},
          {ID_MASK5, ControlKind::RadioButton, "5 Pixels", 142, 166, 110, 20, 2},
          {ID_MASK7, ControlKind::RadioButton, "7 Pixels", 262, 166, 110, 20, 2},
          {ID_MASK9, ControlKind::RadioButton, "9 Pixels", 22, 192, 110, 20, 2},
          {ID_MASK13, ControlKind::RadioButton, "13 Pixels", 142, 192, 110, 20, 2},
          {ID_MASK17, ControlKind::RadioButton, "17 Pixels", 262, 192, 110, 20, 2},
          {-1, ControlKind::GroupBox, "Cursor Position", 12, 228, 396, 56},
          {-1, ControlKind::Static, " x           y            value", 22, 244, 200, 16},
          {ID_MAST_X, ControlKind::Edit, "", 22, 260, 60, 20},
          {ID_MAST_Y, ControlKind::Edit, "", 90, 260, 60, 20},
          {ID_MAST_VAL, ControlKind::Edit, "", 158, 260, 80, 20},
          {IDCANCEL, ControlKind::DefaultButton, "Finished", 100, 294, 90, 26},
          {9, ControlKind::Button, "Help", 230, 294, 90, 26},
      })
{
    on_click(ID_MASK1, [this] { Set1(); });
    on_click(ID_MASK5, [this] { Set5(); });
    on_click(ID_MASK7, [this] { Set7(); });
    on_click(ID_MASK9, [this] { Set9(); });
    on_click(ID_MASK13, [this] { Set13(); });
    on_click(ID_MASK17, [this] { Set17(); });
    on_click(ID_OBJECT, [this] { SetObject(); });
    on_click(ID_COMPARISON, [this] { SetComparison(); });
    on_click(ID_BACKGROUND, [this] { SetBackground(); });
    on_click(9, [this] { Dialog10Help(); });
    on_click(IDCANCEL, [this] { PHKill(); });
}

void TPHDialog::SetupWindow()
{
    EvPaint();
}

void TPHDialog::Paint(Painter&)
{
    EvPaint();
}

void TPHDialog::EvPaint()
{
    // The number of pixels in the mask, for example 81 for cur_rad 4. The sums are divided by it
    // as integers, so the shown means are truncated.
    const int n = (2 * cur_rad + 1) * (2 * cur_rad + 1);
    SetText(ID_OBJ_X, std::to_string(obj_x));
    SetText(ID_OBJ_Y, std::to_string(obj_y));
    SetText(ID_COMP_X, std::to_string(comp_x));
    SetText(ID_COMP_Y, std::to_string(comp_y));
    SetText(ID_BACK_X, std::to_string(back_x));
    SetText(ID_BACK_Y, std::to_string(back_y));
    SetText(ID_MAST_X, std::to_string(mast_x));
    SetText(ID_MAST_Y, std::to_string(mast_y));
    SetText(ID_MAST_VAL, f7(static_cast<double>(mast_val)));
    SetText(ID_OBJ_VAL, f7(static_cast<double>(obj_val / n)));
    SetText(ID_COMP_VAL, f7(static_cast<double>(comp_val / n)));
    // Until the Background button has been pressed, the box shows most_pop times 256 instead of a
    // measured mean.
    SetText(ID_BACK_VAL, f7(back_select ? static_cast<double>(back_val / n) : static_cast<double>(most_pop) * 256));
    SetText(ID_MAGNITUDE, magnitude_text());
    // A radius not among the listed ones checks Single Pixel.
    const int mask = cur_rad == 2 ? ID_MASK5 : cur_rad == 3 ? ID_MASK7 : cur_rad == 4 ? ID_MASK9
                   : cur_rad == 6 ? ID_MASK13 : cur_rad == 8 ? ID_MASK17 : ID_MASK1;
    SetCheck(mask, 1);
    SetCheck(ph_object == 'o' ? ID_OBJECT : ph_object == 'c' ? ID_COMPARISON : ID_BACKGROUND, 1);
}

void TPHDialog::set_mask(int radius)
{
    cur_rad = radius;
    // Sums taken with the old mask size no longer match the new one, so they are cleared.
    clear_measurements();
    EvPaint();
}

void TPHDialog::SetObject()
{
    ph_object = 'o';
    EvPaint();
}

void TPHDialog::SetComparison()
{
    ph_object = 'c';
    EvPaint();
}

void TPHDialog::SetBackground()
{
    ph_object = 'b';
    // back_select stays set until the next CmPhotometry, even after Object or Comparison is chosen
    // again.
    back_select = 1;
    EvPaint();
}

void TPHDialog::Dialog10Help()
{
    services().boxes->show("Skyvane - Control Photometry",
                           "Select the value you wish to record when you next press the left mouse button");
}

void TPHDialog::PHKill()
{
    CloseWindow(IDCANCEL);
}

void TPHDialog::Destroyed()
{
    // Ends the mode and repaints the main window, so the mask outlines disappear.
    photometry = 0;
    services().desktop->set_cursor(CursorShape::Arrow);
    repaint_main_window();
    TPH.release();
}

void CmPhotometry()
{
    // Photometry is refused during a merge or a row plot, in geometry modes, or when it is already
    // running.
    if (merging || row_plot) {
        messages(37);
        return;
    }
    if (Geo || Big || Fit) {
        messages(38);
        return;
    }
    if (photometry) {
        messages(39);
        return;
    }
    // Each session starts with radius 4, the 9-pixel mask.
    cur_rad = 4;
    clear_measurements();
    mast_x = mast_y = 0;
    mast_val = 0;
    back_select = 0;
    photometry = 1;
    TPH.open();
    services().desktop->set_cursor(CursorShape::Cross);
}

void photometry_click(int x, int y)
{
    const int r = cur_rad;
    // Homing may have moved the point; the mask must still lie wholly inside the image.
    if (x - r < 0 || y - r < 0 || x + r > width2 || y + r > height2) {
        messages(50, outside_text(x, y));
        return;
    }
    // Sums image.fred3, while the pointer readout below reads image_int.
    const int32_t sum = mask_sum(image.fred3, x, y, r);
    if (ph_object == 'o') {
        obj_x = x;
        obj_y = y;
        obj_val = sum;
    } else if (ph_object == 'c') {
        comp_x = x;
        comp_y = y;
        comp_val = sum;
    } else {
        back_x = x;
        back_y = y;
        back_val = sum;
    }
    repaint_main_window();
    if (TPH)
        TPH->EvPaint();
}

void photometry_move(int x, int y)
{
    // Only points strictly between 1 and width2 or height2 are read. Elsewhere the last readout
    // stays on screen.
    if (!(1 < x && x < width2 && 1 < y && y < height2))
        return;
    mast_x = x;
    mast_y = y;
    mast_val = image_int[y * width1 + x];
    if (TPH)
        TPH->EvPaint();
}

void reset_photometry()
{
    // Drops the window handle without closing the window, and restores every measurement to its
    // starting value.
    TPH.forget();
    ph_object = 'o';
    back_select = 0;
    obj_x = 0;
    obj_val = comp_val = back_val = mast_val = 0;
    comp_x = comp_y = back_x = back_y = mast_x = mast_y = 0;
}

void register_photometry()
{
    register_command(cmd::CmPhotometry, CmPhotometry, CommandKind::Free);
}
