// The real window's services while a script drives it: message boxes, file dialogs and dialogs
// are shown as in the window, and the script session answers them (instead of a nested event
// loop waiting for the user); the stop poll, the caption and the beep report to the session.
#pragma once
#include <QPointer>
#include <map>

#include "headless/script_session.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/event_pump.h"
#include "platform/file_dialog.h"
#include "platform/main_frame.h"
#include "platform/message_box.h"
#include "platform/printer.h"

class DialogWindow;
class MainFrameWindow;
class QWidget;

class ScriptedBoxes : public MessageBoxes {
public:
    explicit ScriptedBoxes(ScriptSession& s) : session_(s) {}
    BoxAnswer show(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon) override;
private:
    ScriptSession& session_;
};

class ScriptedFileDialogs : public FileDialogs {
public:
    explicit ScriptedFileDialogs(ScriptSession& s) : session_(s) {}
    std::optional<std::string> choose(const FileDialogRequest& request) override;
private:
    ScriptSession& session_;
};

class ScriptedDialogHost : public DialogHost {
public:
    ScriptedDialogHost(ScriptSession& s, QWidget* parent) : session_(s), parent_(parent) {}
    int run_modal(Dialog& dialog) override;
    void create_modeless(Dialog& dialog) override;
    // The window showing DIALOG, or nullptr.
    DialogWindow* window_of(const Dialog& dialog) const;
private:
    ScriptSession& session_;
    QPointer<QWidget> parent_;
    std::map<const Dialog*, QPointer<DialogWindow>> windows_;
};

class ScriptedPump : public EventPump {
public:
    explicit ScriptedPump(ScriptSession& s) : session_(s) {}
    void drain(const std::function<void(PressKind)>& on_press) override { session_.drain(on_press); }
    bool quitting() const override { return session_.quitting(); }
private:
    ScriptSession& session_;
};

// The window's desktop with the beep in the transcript. The pointer is the script's: a scripted
// run never moves the user's own mouse pointer (nor gets the moves that would follow).
class ScriptedDesktop : public Desktop {
public:
    ScriptedDesktop(ScriptSession& s, Desktop& window) : session_(s), window_(window) {}
    void set_cursor(CursorShape shape) override { window_.set_cursor(shape); }
    CursorShape cursor() const override { return window_.cursor(); }
    void beep() override;
    ScreenPoint pointer() const override { return pointer_; }
    void move_pointer(ScreenPoint p) override { pointer_ = p; }
    bool show_help(const std::string& index_file) override { return window_.show_help(index_file); }
private:
    ScriptSession& session_;
    Desktop& window_;
    ScreenPoint pointer_;
};

// The main frame with its caption in the transcript; closing it ends the script.
class ScriptedFrame : public MainFrame {
public:
    ScriptedFrame(ScriptSession& s, MainFrame& window) : session_(s), window_(window) {}
    void set_caption(const std::string& caption) override;
    std::string caption() const override { return window_.caption(); }
    void invalidate() override { window_.invalidate(); }
    void repaint_now() override { window_.repaint_now(); }
    ClientSize client_size() const override { return window_.client_size(); }
    void set_scroll_range(int x_range, int y_range) override { window_.set_scroll_range(x_range, y_range); }
    void scroll_to(int x, int y) override { window_.scroll_to(x, y); }
    int scroll_x() const override { return window_.scroll_x(); }
    int scroll_y() const override { return window_.scroll_y(); }
    void set_telescope_button(bool present) override { window_.set_telescope_button(present); }
    bool is_minimized() const override { return window_.is_minimized(); }
    void close() override;
private:
    ScriptSession& session_;
    MainFrame& window_;
};

// The window's printer without its settings dialog, which no script line can answer.
class ScriptedPrinter : public Printer {
public:
    explicit ScriptedPrinter(Printer& window) : window_(window) {}
    void setup() override {}
    bool print_bitmap_file(const std::string& native_path) override { return window_.print_bitmap_file(native_path); }
private:
    Printer& window_;
};
