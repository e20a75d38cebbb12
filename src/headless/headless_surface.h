// The headless surface: script lines go straight to the logic, as the window's events would.
#pragma once
#include "script_session.h"

class HeadlessFrame;
class HeadlessDesktop;

class HeadlessSurface : public ScriptSurface {
public:
    HeadlessSurface(HeadlessFrame* frame, HeadlessDesktop* desktop) : frame_(frame), desktop_(desktop) {}
    void mouse(ActionKind kind, int x, int y) override;
    void press(Dialog& dialog, int id) override;
    void scroll(Dialog& dialog, int id, ScrollCode code, int pos) override;
    void type(Dialog& dialog, int id, const std::string& text) override;
    void close(Dialog& dialog) override;
    std::string field(const Dialog& dialog, int id) override { return model_field_text(dialog, id); }
    // Without a window there is nothing to picture; the line does nothing.
    bool shot(Dialog*, const std::string&, std::string&) override { return true; }
    void idle() override;
    void paint(Dialog& dialog) override;

private:
    HeadlessFrame* frame_;
    HeadlessDesktop* desktop_;
};
