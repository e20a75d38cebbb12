/*
 * Drives a program from a parsed Script and prints a transcript of what happened. Unscheduled
 * lines are taken in order by whichever loop is running: run_lines for the main loop, run_modal
 * for a modal dialog, answer_box and answer_file_dialog for a box or file dialog. Scheduled lines
 * are delivered by time, from drain while a long operation polls, or from wait while a `wait` line
 * lets time pass. Open dialogs are tracked in open_, whose entries the dialog callbacks mark as
 * ended, dirty or gone. The ScriptSurface set by own_surface or use_surface must be in place
 * before any line is applied.
 */
#include "script_session.h"

#include <algorithm>

#include "commands/commands.h"
#include "platform/dialog.h"
#include "platform/event_pump.h"
#include "platform/paths.h"
#include "platform/program_inbox.h"
#include "platform/services.h"

namespace {
bool is_press(ActionKind k)
{
    // Move is not among these, so a scheduled move never signals the polling loop.
    return k == ActionKind::Key || k == ActionKind::LeftClick || k == ActionKind::RightClick ||
           k == ActionKind::Press || k == ActionKind::Scroll;
}

// Scroll and Press both map to a control press.
PressKind press_kind(ActionKind k)
{
    switch (k) {
    case ActionKind::Key: return PressKind::Key;
    case ActionKind::RightClick: return PressKind::RightButton;
    case ActionKind::LeftClick: return PressKind::LeftButton;
    default: return PressKind::Control;
    }
}

std::string answer_word(BoxAnswer a)
{
    switch (a) {
    case BoxAnswer::Ok: return "ok";
    case BoxAnswer::Cancel: return "cancel";
    case BoxAnswer::Yes: return "yes";
    case BoxAnswer::No: return "no";
    }
    return "cancel";
}

std::optional<BoxAnswer> answer_for(const std::string& word, BoxButtons buttons)
{
    // OkCancel offers ok and cancel, YesNo offers yes and no, and any other set offers yes, no and
    // cancel.
    const bool ok_cancel = buttons == BoxButtons::OkCancel;
    const bool has_cancel = buttons != BoxButtons::YesNo;
    if (word == "ok" && ok_cancel) return BoxAnswer::Ok;
    if (word == "cancel" && has_cancel) return BoxAnswer::Cancel;
    if (word == "yes" && !ok_cancel) return BoxAnswer::Yes;
    if (word == "no" && !ok_cancel) return BoxAnswer::No;
    return std::nullopt;
}

BoxAnswer default_answer(BoxButtons buttons)
{
    // Used when no line answers: No for a yes/no box, Cancel otherwise.
    if (buttons == BoxButtons::YesNo) return BoxAnswer::No;
    return BoxAnswer::Cancel;
}
}

std::string model_field_text(const Dialog& dialog, int id)
{
    // The control must exist; the pointer is dereferenced without a check.
    const ControlState& c = *dialog.control(id);
    switch (c.def.kind) {
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        // Check state prints as "1" or "0"; scroll bars and progress bars print their position,
        // every other kind its text.
        return c.checked ? "1" : "0";
    case ControlKind::HScroll:
    case ControlKind::VScroll:
    case ControlKind::ProgressBar:
        return std::to_string(c.pos);
    default:
        return c.text;
    }
}

ScriptSession::ScriptSession(Script script, VirtualClock& clock, std::ostream& out)
    : script_(std::move(script)), clock_(clock), start_us_(clock.now_us()), out_(out), last_taken_us_(start_us_)
{
}

// Windows still open lose their view: nothing reaches back into a session that has gone.
ScriptSession::~ScriptSession()
{
    // Moving the list out first means dialog callbacks run by detach, such as dialog_detached,
    // find an empty open_ rather than changing the vector being walked; clear() makes the
    // moved-from vector known to be empty.
    const std::vector<OpenDialog> open = std::move(open_);
    open_.clear();
    for (const OpenDialog& o : open)
        o.dialog->detach();
}

void ScriptSession::print(const std::string& line)
{
    out_ << line << '\n';
    out_.flush();
}

void ScriptSession::caption_changed(const std::string& caption)
{
    // Only changes are printed, so setting the same caption twice gives one transcript line.
    if (caption == caption_)
        return;
    caption_ = caption;
    print("caption " + quote(caption));
}

void ScriptSession::error(int line, const std::string& why)
{
    print("error " + std::to_string(line) + " " + quote(why));
}

int64_t ScriptSession::elapsed_ms() const
{
    return (clock_.now_us() - start_us_) / 1000;
}

const ScriptAction* ScriptSession::peek()
{
    // After a quit no further unscheduled line is handed out, which lets every loop run down.
    if (quitting_ || next_ >= script_.sequence.size())
        return nullptr;
    return &script_.sequence[next_];
}

void ScriptSession::take()
{
    last_line_ = script_.sequence[next_].line;
    // This time feeds stranded_in_loop.
    last_taken_us_ = clock_.now_us();
    ++next_;
}

Dialog* ScriptSession::top_dialog() const
{
    // The newest dialog that has not ended is the one lines act on.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (!it->ended)
            return it->dialog;
    return nullptr;
}

bool ScriptSession::modal_open() const
{
    return std::any_of(open_.begin(), open_.end(), [](const OpenDialog& o) { return o.modal && !o.ended; });
}

void ScriptSession::idle()
{
    if (!surface_)
        return;
    surface_->idle();
    // Entries start dirty, so a dialog is painted on the first idle after it opens.
    for (size_t i = 0; i < open_.size(); ++i)
        if (open_[i].dirty && !open_[i].ended) {
            open_[i].dirty = false;
            surface_->paint(*open_[i].dialog);
        }
}

void ScriptSession::deliver_due(const std::function<void(PressKind)>* on_press)
{
    // Elapsed time is re-read each round, so lines that fall due while earlier ones are applied
    // are delivered in the same call.
    while (next_scheduled_ < script_.scheduled.size() && script_.scheduled[next_scheduled_].ms <= elapsed_ms()) {
        const ScriptAction action = script_.scheduled[next_scheduled_++];
        last_line_ = action.line;
        last_taken_us_ = clock_.now_us();
        const bool watching = action.kind == ActionKind::Press && is_watching_control(action.id);
        // The press signal goes to the loop before the action is applied; a Press on a watched
        // control is left to reach that control instead. A null ON_PRESS, as from wait, sends no
        // signal.
        if (on_press && is_press(action.kind) && !watching)
            (*on_press)(press_kind(action.kind));
        apply(action);
    }
}

void ScriptSession::wait(int64_t ms)
{
    // Delivers every scheduled line falling due within the wait, each at its own time, then ends
    // at the target; with the clock at 0, `wait 100` and a line at 30 ms pass to 30 ms, deliver
    // it, then pass to 100 ms.
    const int64_t target = clock_.now_us() + ms * 1000;
    while (next_scheduled_ < script_.scheduled.size()) {
        const int64_t due = start_us_ + script_.scheduled[next_scheduled_].ms * 1000;
        if (due > target)
            break;
        pass_to_us(due);
        deliver_due(nullptr);
        idle();
    }
    pass_to_us(target);
}

// In real time the work posted by a device's thread (a server's answers, a held move's beat) runs
// while the time passes, as it would in the window's idle loop.
void ScriptSession::pass_to_us(int64_t us)
{
    // In real time the wait is cut into slices of about 10 ms: a pass from 0 to 35 ms advances to
    // 10, 20 and 30 ms, running posted work after each, and then to 35 ms. The virtual clock just
    // jumps.
    if (clock_.realtime())
        for (int64_t slice = clock_.now_us() + 10000; slice < us; slice = clock_.now_us() + 10000) {
            clock_.advance_to_us(slice);
            run_posted_work();
        }
    clock_.advance_to_us(us);
    if (clock_.realtime())
        run_posted_work();
}

// Nothing in the script can end a loop once no `at` line is left: the unscheduled lines wait for
// the loop to return. A loop that has not ended by itself long after the last line never will.
bool ScriptSession::stranded_in_loop() const
{
    // Both conditions are needed: a line must have been running, and no `at` line may remain that
    // could still stop the loop.
    return running_lines_ && next_scheduled_ >= script_.scheduled.size() &&
           clock_.now_us() - last_taken_us_ > STRANDED_LOOP_MS * 1000;
}

void ScriptSession::drain(const std::function<void(PressKind)>& on_press)
{
    if (quitting_) {
        // A key press makes the polling loop stop once the script has quit.
        on_press(PressKind::Key);
        return;
    }
    deliver_due(&on_press);
    idle();
    if (stranded_in_loop()) {
        // With STRANDED_LOOP_MS of ten minutes the message says 10 minutes.
        error(last_line_, "the loop is still running " + std::to_string(STRANDED_LOOP_MS / 60000) +
                              " minutes after the last line and no at line is left to stop it");
        failed_ = true;
        quitting_ = true;
        // Marking the run failed makes exit_code return 2; the key press then ends the loop.
        on_press(PressKind::Key);
    }
}

void ScriptSession::apply_to_dialog(const ScriptAction& a)
{
    Dialog* d = top_dialog();
    if (!d) {
        error(a.line, "no dialog is open");
        return;
    }
    // Close is the one dialog action without a control id to check.
    if (a.kind != ActionKind::Close && !d->has_control(a.id)) {
        error(a.line, "the dialog has no control " + std::to_string(a.id));
        return;
    }
    switch (a.kind) {
    case ActionKind::Press:
        surface_->press(*d, a.id);
        break;
    case ActionKind::Scroll: {
        const bool thumb = a.scroll == ScrollCode::ThumbTrack || a.scroll == ScrollCode::ThumbPosition;
        // For non-thumb codes the control's current position is passed along.
        surface_->scroll(*d, a.id, a.scroll, thumb ? a.pos : d->GetScrollPos(a.id));
        break;
    }
    case ActionKind::Type:
        surface_->type(*d, a.id, a.text);
        break;
    case ActionKind::Close:
        surface_->close(*d);
        break;
    case ActionKind::Show:
        print("field " + std::to_string(a.id) + " " + quote(surface_->field(*d, a.id)));
        break;
    default:
        break;
    }
}

void ScriptSession::apply(const ScriptAction& a)
{
    switch (a.kind) {
    case ActionKind::Command:
        if (modal_open()) error(a.line, "a modal dialog is open");
        else dispatch_command(a.id);
        break;
    case ActionKind::Key:
        // A key acts only through the press signal that deliver_due gives a polling loop; applied
        // here it does nothing.
        break;
    case ActionKind::LeftClick:
    case ActionKind::RightClick:
    case ActionKind::Move:
        if (modal_open()) error(a.line, "a modal dialog is open");
        else surface_->mouse(a.kind, a.x, a.y);
        break;
    case ActionKind::Press:
    case ActionKind::Scroll:
    case ActionKind::Type:
    case ActionKind::Close:
    case ActionKind::Show:
        apply_to_dialog(a);
        break;
    case ActionKind::Reply:
        // A reply or choose line reaches apply only when no box or file dialog took it, so it is
        // reported as out of place.
        error(a.line, "no message box is waiting for a reply");
        break;
    case ActionKind::Choose:
        error(a.line, "no file dialog is open");
        break;
    case ActionKind::Wait:
        wait(a.ms);
        break;
    case ActionKind::Shot: {
        std::string why;
        if (!surface_->shot(top_dialog(), a.text, why))
            error(a.line, why);
        break;
    }
    case ActionKind::Quit:
        quitting_ = true;
        break;
    }
}

void ScriptSession::run_main_loop()
{
    run_lines();
    // Setting quitting_ before closing makes any loop or modal that runs during the close take no
    // further lines.
    quitting_ = true;
    close_modeless_windows();
}

// The program ends: its tool windows close (their own close handlers run) while the services
// they report to still exist.
void ScriptSession::close_modeless_windows()
{
    // A close handler normally reports modeless_destroyed, which shrinks open_; the size check
    // detects a window that stayed and drops it so the loop ends.
    while (!open_.empty()) {
        Dialog* dialog = open_.back().dialog;
        const size_t before = open_.size();
        dialog->CloseWindow(IDCANCEL);
        if (open_.size() == before)
            open_.pop_back();   // a window that refused to go is no longer driven
    }
    idle();
}

void ScriptSession::run_lines()
{
    running_lines_ = true;
    idle();
    while (const ScriptAction* a = peek()) {
        // The action is taken before it is applied, so a modal dialog or box it opens takes the
        // next line, not this one.
        const ScriptAction action = *a;
        take();
        apply(action);
        idle();
    }
    running_lines_ = false;
}

BoxAnswer ScriptSession::answer_box(const std::string& caption, const std::string& text, BoxButtons buttons)
{
    // A plain Ok box takes no line; it is only printed.
    if (buttons == BoxButtons::Ok) {
        print("message " + quote(caption) + " " + quote(text));
        return BoxAnswer::Ok;
    }
    BoxAnswer answer = default_answer(buttons);
    if (const ScriptAction* a = peek()) {
        if (a->kind == ActionKind::Reply) {
            // A reply line is used up even when its word is not offered, in which case the default
            // answer stands.
            if (auto chosen = answer_for(a->text, buttons))
                answer = *chosen;
            else
                error(a->line, "the box does not offer " + a->text);
            take();
        } else {
            // A line of another kind is left for later, and the box gets its default answer.
            error(a->line, "a message box is waiting for a reply");
        }
    }
    print("ask " + quote(caption) + " " + quote(text) + " -> " + answer_word(answer));
    return answer;
}

std::optional<std::string> ScriptSession::answer_file_dialog(const FileDialogRequest& request)
{
    const std::string head = std::string("filedialog ") + (request.save ? "save " : "open ") + quote(request.filter) + " -> ";
    const ScriptAction* a = peek();
    // A line other than choose is left untaken and the dialog is cancelled; with no line left it
    // is cancelled without an error.
    if (!a || a->kind != ActionKind::Choose) {
        if (a)
            error(a->line, "a file dialog is waiting for a choice");
        print(head + "cancel");
        return std::nullopt;
    }
    const ScriptAction action = *a;
    take();
    if (action.cancel) {
        print(head + "cancel");
        return std::nullopt;
    }
    print(head + quote(action.text));
    std::string native = services().paths->native(action.text);
    const auto slash = native.find_last_of('/');
    // The current folder becomes the part before the last '/', so "/tmp/a.txt" sets "/tmp"; a path
    // with no slash or one only at its start leaves it unchanged.
    if (slash != std::string::npos && slash > 0)
        services().paths->set_current_folder(native.substr(0, slash));
    return native;
}

void ScriptSession::dialog_opened(Dialog& dialog, bool modal)
{
    open_.push_back({&dialog, modal});
    print("open " + std::to_string(dialog.resource()) + " " + quote(dialog.caption()));
}

int ScriptSession::run_modal(Dialog& dialog)
{
    // The dialog must have been reported to dialog_opened as modal; otherwise mine() is null and
    // is dereferenced.
    auto mine = [&]() -> OpenDialog* {
        for (auto& o : open_)
            if (o.dialog == &dialog && o.modal)
                return &o;
        return nullptr;
    };
    idle();
    while (!mine()->ended) {
        const ScriptAction* a = peek();
        // When the script runs out inside a modal dialog, the run quits and the dialog is
        // cancelled so the loop can end.
        if (!a) {
            quitting_ = true;
            dialog.CloseWindow(IDCANCEL);
            break;
        }
        const ScriptAction action = *a;
        take();
        apply(action);
        idle();
    }
    const int result = mine()->result;
    // The entry is removed only here, after the loop, so top_dialog skipped it while it was marked
    // ended but kept its result.
    open_.erase(std::find_if(open_.begin(), open_.end(), [&](const OpenDialog& o) { return o.dialog == &dialog && o.modal; }));
    print("close " + std::to_string(dialog.resource()) + " " + std::to_string(result));
    return result;
}

void ScriptSession::modal_ended(Dialog& dialog, int result)
{
    // Only marks the entry; run_modal removes it and prints the close.
    for (auto& o : open_)
        if (o.dialog == &dialog && o.modal && !o.ended) {
            o.ended = true;
            o.result = result;
        }
}

void ScriptSession::modeless_destroyed(Dialog& dialog, int result)
{
    auto it = std::find_if(open_.begin(), open_.end(), [&](const OpenDialog& o) { return o.dialog == &dialog && !o.modal; });
    if (it == open_.end())
        return;
    open_.erase(it);
    print("close " + std::to_string(dialog.resource()) + " " + std::to_string(result));
}

void ScriptSession::dialog_detached(Dialog& dialog)
{
    // Removes the entry without printing a close line.
    std::erase_if(open_, [&](const OpenDialog& o) { return o.dialog == &dialog && !o.modal; });
}

void ScriptSession::dialog_invalidated(Dialog& dialog)
{
    for (auto& o : open_)
        if (o.dialog == &dialog)
            o.dirty = true;
}
