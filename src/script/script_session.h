// Runs a parsed script against the program: the main loop, the modal loops of dialogs, message
// boxes and file dialogs (which take the script's unscheduled lines), and the stop poll of long
// operations (which takes only scheduled lines whose time has come). Prints the transcript.
// The same session drives the headless services and the real window: a ScriptSurface carries
// each line to the program the way its backend would.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "script.h"
#include "virtual_clock.h"

class Dialog;

// Where the lines that act on windows land: the logic itself (headless) or the real widgets.
class ScriptSurface {
public:
    virtual ~ScriptSurface() = default;
    // `lclick`, `rclick` and `move` in the main window's client area (window pixels).
    virtual void mouse(ActionKind kind, int x, int y) = 0;
    // Lines on an open dialog; the control exists.
    virtual void press(Dialog& dialog, int id) = 0;
    virtual void scroll(Dialog& dialog, int id, ScrollCode code, int pos) = 0;
    virtual void type(Dialog& dialog, int id, const std::string& text) = 0;
    virtual void close(Dialog& dialog) = 0;
    // The text `show` prints for a control.
    virtual std::string field(const Dialog& dialog, int id) = 0;
    // A picture of DIALOG (or of the main window when null); false with WHY when not written.
    virtual bool shot(Dialog* dialog, const std::string& file, std::string& why) = 0;
    // Between lines: repaint the main window if due and let the window system catch up.
    virtual void idle() = 0;
    // DIALOG asked for a repaint (the real window repaints its dialogs itself).
    virtual void paint(Dialog& dialog) = 0;
};

// The text of a control as `show` prints it from the dialog's own state.
std::string model_field_text(const Dialog& dialog, int id);

class ScriptSession {
public:
    // A loop still polling this long (program time) after the script's last line was taken, with
    // no `at` line left to stop it, ends the run.
    static constexpr int64_t STRANDED_LOOP_MS = 10 * 60 * 1000;

    ScriptSession(Script script, VirtualClock& clock, std::ostream& out);
    ~ScriptSession();

    // The surface the session keeps (the headless one).
    void own_surface(std::unique_ptr<ScriptSurface> surface)
    {
        owned_surface_ = std::move(surface);
        surface_ = owned_surface_.get();
    }
    // A surface owned elsewhere (the real window); it must outlive the session's use.
    void use_surface(ScriptSurface* surface) { surface_ = surface; }

    // Runs the unscheduled lines until the script ends or quits, then ends the program: the
    // modeless windows still open are closed.
    void run_main_loop();
    // Runs the unscheduled lines as the main loop does, without ending the program afterwards
    // (a test goes on calling the program directly).
    void run_lines();
    // 0, or 2 when the script ran out inside a loop.
    int exit_code() const { return failed_ ? 2 : 0; }

    // Services.
    BoxAnswer answer_box(const std::string& caption, const std::string& text, BoxButtons buttons);
    std::optional<std::string> answer_file_dialog(const FileDialogRequest& request);
    void drain(const std::function<void(PressKind)>& on_press);
    bool quitting() const { return quitting_; }
    void request_quit() { quitting_ = true; }
    void print(const std::string& line);
    void beep() { print("beep"); }
    // The frame's caption; a change is printed.
    void caption_changed(const std::string& caption);

    // Dialogs, reported by the backend that shows them. A modal dialog takes the script's lines
    // in run_modal until it ends.
    void dialog_opened(Dialog& dialog, bool modal);
    int run_modal(Dialog& dialog);
    void modal_ended(Dialog& dialog, int result);
    void modeless_destroyed(Dialog& dialog, int result);
    // A modeless dialog dropped without closing (a fresh program forgets its windows).
    void dialog_detached(Dialog& dialog);
    void dialog_invalidated(Dialog& dialog);

private:
    const ScriptAction* peek();
    void take();
    void deliver_due(const std::function<void(PressKind)>* on_press);
    void wait(int64_t ms);
    void apply(const ScriptAction& action);
    void apply_to_dialog(const ScriptAction& action);
    void error(int line, const std::string& why);
    void pass_to_us(int64_t us);
    void idle();
    bool stranded_in_loop() const;
    void close_modeless_windows();
    Dialog* top_dialog() const;
    bool modal_open() const;
    int64_t elapsed_ms() const;

    Script script_;
    size_t next_ = 0;
    size_t next_scheduled_ = 0;
    VirtualClock& clock_;
    int64_t start_us_;
    std::ostream& out_;
    std::unique_ptr<ScriptSurface> owned_surface_;
    ScriptSurface* surface_ = nullptr;
    std::string caption_ = "Skyvane";
    bool quitting_ = false;
    bool failed_ = false;
    bool running_lines_ = false;   // a line may have started the loop that polls
    int last_line_ = 0;            // the line taken last
    int64_t last_taken_us_ = 0;

    struct OpenDialog {
        Dialog* dialog;
        bool modal;
        bool ended = false;
        int result = 0;
        bool dirty = true;
    };
    std::vector<OpenDialog> open_;
};
