// The real window as a script surface: mouse lines become mouse events on the client view, dialog
// lines act on the dialog's widgets, and between lines the window system catches up (repaints).
#pragma once
#include "headless/script_session.h"

class Desktop;
class MainFrameWindow;
class ScriptedDialogHost;

class QtScriptSurface : public ScriptSurface {
public:
    QtScriptSurface(MainFrameWindow& frame, ScriptedDialogHost& dialogs, Desktop& desktop)
        : frame_(frame), dialogs_(dialogs), desktop_(desktop) {}
    void mouse(ActionKind kind, int x, int y) override;
    void press(Dialog& dialog, int id) override;
    void scroll(Dialog& dialog, int id, ScrollCode code, int pos) override;
    void type(Dialog& dialog, int id, const std::string& text) override;
    void close(Dialog& dialog) override;
    std::string field(const Dialog& dialog, int id) override;
    bool shot(Dialog* dialog, const std::string& file, std::string& why) override;
    void idle() override;
    void paint(Dialog&) override {}   // the dialog windows repaint themselves

private:
    MainFrameWindow& frame_;
    ScriptedDialogHost& dialogs_;
    Desktop& desktop_;
};
