/*
 * Out-of-line parts of the headless services. A dialog gets a view that forwards its requests to
 * the script session, and the frame keeps its caption and scroll state and paints into a painter
 * that draws nothing. Help counts as shown when its index file exists.
 */
#include "headless_services.h"

#include <algorithm>
#include <sys/stat.h>

#include "app/main_window.h"
#include "null_painter.h"
#include "platform/dialog.h"
#include "script.h"

namespace {
// A dialog shown headless: its requests go to the script session. The view goes when the
// dialog is destroyed or no longer uses it.
class HeadlessDialogView : public DialogView {
public:
    HeadlessDialogView(ScriptSession& s, Dialog& d) : session_(s), dialog_(d) {}
    void control_changed(int) override {}
    void caption_changed() override {}
    void invalidate() override { session_.dialog_invalidated(dialog_); }
    void end_modal(int result) override { session_.modal_ended(dialog_, result); }
    void destroy(int result) override
    {
        session_.modeless_destroyed(dialog_, result);
        // The view is allocated in run_modal or create_modeless and frees itself here and in
        // detached; nothing may touch it after either returns.
        delete this;
    }
    void detached() override
    {
        session_.dialog_detached(dialog_);
        delete this;
    }
private:
    ScriptSession& session_;
    Dialog& dialog_;
};
}

int HeadlessDialogHost::run_modal(Dialog& dialog)
{
    // The view is attached and the session told of the dialog before SetupWindow, so the requests
    // made during setup already reach the session; the result is whatever the session's run_modal
    // returns.
    dialog.attach(new HeadlessDialogView(session_, dialog), true);
    session_.dialog_opened(dialog, true);
    dialog.SetupWindow();
    const int result = session_.run_modal(dialog);
    dialog.detach();
    return result;
}

void HeadlessDialogHost::create_modeless(Dialog& dialog)
{
    dialog.attach(new HeadlessDialogView(session_, dialog), false);
    session_.dialog_opened(dialog, false);
    dialog.SetupWindow();
}

bool HeadlessDesktop::show_help(const std::string& index_file)
{
    struct stat st {};
    // Nothing is opened: the call only reports whether the index file exists.
    return ::stat(index_file.c_str(), &st) == 0;
}

void HeadlessFrame::set_caption(const std::string& caption)
{
    caption_ = caption;
    session_.caption_changed(caption);
}

void HeadlessFrame::repaint_now()
{
    // The flag is cleared before painting, so an invalidate raised during the paint stays pending
    // for the next paint_if_dirty.
    dirty_ = false;
    NullPainter painter;
    main_window_paint(painter);
}

void HeadlessFrame::set_scroll_range(int x_range, int y_range)
{
    x_range_ = std::max(0, x_range);
    y_range_ = std::max(0, y_range);
    // Re-clamps the current position so that a shrunken range never leaves it past the end;
    // negative ranges become 0.
    scroll_to(scroll_x_, scroll_y_);
}

void HeadlessFrame::scroll_to(int x, int y)
{
    scroll_x_ = std::clamp(x, 0, x_range_);
    scroll_y_ = std::clamp(y, 0, y_range_);
}
