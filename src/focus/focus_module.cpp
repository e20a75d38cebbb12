#include "focus_module.h"

#include <cmath>

#include "autofocus.h"
#include "commands/command_ids.h"
#include "commands/commands.h"
#include "commands/messages.h"
#include "display/display_frame.h"
#include "focus_assistant.h"
#include "focus_frame_star.h"
#include "focus_measure.h"
#include "focuser_position.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/side_settings.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/planes.h"

namespace {
void show_progress()
{
    if (TFocusAssistant* w = focus_assistant())
        w->ShowValues();
}

// STAR measured now joins the focus window's history and shows.
void show_star(TFocusAssistant& w, const StarSize& star)
{
    FocusSample sample;
    sample.t_ms = services().clock->ticks();
    sample.position = focuser_position();
    sample.star = star;
    record_focus_sample(sample);
    w.ShowValues();
}

void CmFocusAssistant()
{
    load_side_settings();   // the focuser's rates and the step of its buttons
    open_focus_assistant();
}

void CmAutofocus()
{
    LongOperation busy;
    // The star is measured on the samples as read: the focus frames' display stretch would clip it.
    const int old_focus_mode = focus_mode, old_stretch = focus_stretch;
    focus_mode = 1;
    focus_stretch = 16;
    const AutofocusResult r = run_autofocus([] {
        DisplayImage();
        show_progress();
    });
    focus_mode = old_focus_mode;
    focus_stretch = old_stretch;
    messages(50, r.message);
}
}

void focus_frame_taken()
{
    TFocusAssistant* w = focus_assistant();
    if (!w)
        return;
    const StarSize star = measure_focus_frame(window_int);
    if (star.status != StarSizeStatus::Measured)
        focus_star().forget();
    show_star(*w, star);
}

void focus_guide_frame_taken(const PlaneView& frame, int x, int y, bool first)
{
    TFocusAssistant* w = focus_assistant();
    if (!w)
        return;
    // The star guiding measures, followed with a box of its own size like a focus star; taken
    // afresh at each run and when the box has lost it.
    static FocusStar guide_star;
    const std::vector<FocusSample>& history = focus_history();
    const bool strayed = !history.empty() && std::hypot(history.back().star.x - x, history.back().star.y - y) > 6;
    if (first || !guide_star.following() || strayed)
        guide_star.follow_at(x, y);
    const StarSize star = guide_star.measure(frame, FOCUS_FRAME_ROW_SCALE);
    if (star.status != StarSizeStatus::Measured)
        guide_star.forget();
    show_star(*w, star);
}

void focus_image_taken()
{
    TFocusAssistant* w = focus_assistant();
    if (!w)
        return;
    // A picture's brightest star, found anew in each (pictures of a sequence may move).
    FocusStar star;
    show_star(*w, star.measure({image_int, width1, height1}, 1.0));
}

void reset_focus_module()
{
    side_settings() = SideSettings{};   // until the side settings file is read
    forget_focus_assistant();
    reset_autofocus();
    reset_focuser_position();
    clear_focus_history();
    focus_star().forget();
}

void register_focus_module()
{
    register_command(cmd::CmFocusAssistant, CmFocusAssistant, CommandKind::Free);
    register_command(cmd::CmAutofocus, CmAutofocus);
}
