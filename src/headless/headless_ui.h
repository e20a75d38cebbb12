// The user-facing headless services of one script session: message boxes, file dialogs, the
// event pump, the desktop, the main frame, the dialogs, and the surface the session pictures.
#pragma once
#include "headless/headless_services.h"
#include "platform/services.h"
#include "script/script_session.h"

class HeadlessUi {
public:
    // Gives SESSION the surface it pictures (it keeps it; the surface draws these services).
    explicit HeadlessUi(ScriptSession& session);
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    // Puts these services into S beside the ones that outlive a session; devices stay as they are.
    void install(Services& s, Clock& clock, FileSystem& files, Paths& paths, Clipboard& clipboard,
                 Printer& printer);
    HeadlessFrame& frame() { return frame_; }

private:
    HeadlessBoxes boxes_;
    HeadlessFileDialogs file_dialogs_;
    HeadlessPump pump_;
    HeadlessDesktop desktop_;
    HeadlessFrame frame_;
    HeadlessDialogHost dialogs_;
};
