/*
 * Lets the user choose focus_stretch between 10 and 16 with a scroll bar or a bound edit field,
 * and toggle max_stretch with a check box. Every change writes the global at once and calls
 * show_variables, which pushes both values back into the three controls. As a result the controls
 * follow the globals after each change.
 */
#include "stretch_palette_dialog.h"

#include "store/flags.h"

TMaxDialog::TMaxDialog()
    : Dialog(RESOURCE, "Stretch Palette", 260, 150, {
          {-1, ControlKind::Static, "10 bit", 12, 14, 40, 16},
          {SCROLL_STRETCH, ControlKind::HScroll, "", 56, 12, 140, 18},
          {-1, ControlKind::Static, "16 bit", 202, 14, 40, 16},
          {-1, ControlKind::Static, "Multiplier selector", 12, 46, 120, 16},
          {FIELD_STRETCH, ControlKind::Edit, "", 140, 44, 56, 20},
          {CHECK_ALL_IMAGES, ControlKind::CheckBox, "Selected for use on all images", 12, 76, 230, 20},
          {IDOK, ControlKind::DefaultButton, "OK", 90, 110, 80, 26},
      })
{
    on_scroll(SCROLL_STRETCH, [this](ScrollCode code, int pos) { EvHScroll(code, pos); });
    on_click(CHECK_ALL_IMAGES, [this] { CmAllImages(); });
    // The field shares the scroll bar's 10 to 16 range; its setter stores the value and redraws
    // the controls.
    bind_spin_field(FIELD_STRETCH, {SCROLL_STRETCH, [] { return focus_stretch; }, [] { return 10; }, [] { return 16; },
                                    [this](int v) {
                                        focus_stretch = v;
                                        show_variables();
                                    }});
}

void TMaxDialog::SetupWindow()
{
    // The range is set first, so show_variables can then place the thumb at focus_stretch.
    SetScrollRange(SCROLL_STRETCH, 10, 16, 1);
    show_variables();
}

void TMaxDialog::Paint(Painter&)
{
    show_variables();
}

void TMaxDialog::show_variables()
{
    SetText(FIELD_STRETCH, std::to_string(focus_stretch));
    SetScrollPos(SCROLL_STRETCH, focus_stretch);
    SetCheck(CHECK_ALL_IMAGES, max_stretch ? 1 : 0);
}

void TMaxDialog::EvHScroll(ScrollCode code, int pos)
{
    switch (code) {
    case ScrollCode::LineUp:
        // Line steps move by one and stop at the ends; page steps jump straight to 10 or 16.
        if (focus_stretch > 10) --focus_stretch;
        break;
    case ScrollCode::LineDown:
        if (focus_stretch < 16) ++focus_stretch;
        break;
    case ScrollCode::PageUp:
        focus_stretch = 10;
        break;
    case ScrollCode::PageDown:
        focus_stretch = 16;
        break;
    case ScrollCode::ThumbTrack:
    case ScrollCode::ThumbPosition:
        // Thumb positions outside 10 to 16 are ignored.
        if (pos >= 10 && pos <= 16) focus_stretch = pos;
        break;
    default:
        break;
    }
    show_variables();
}

void TMaxDialog::CmAllImages()
{
    // The click has already toggled the box; the variable follows it.
    max_stretch = max_stretch ? 0 : 1;
    show_variables();
}
