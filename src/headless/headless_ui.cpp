/*
 * Builds the session-bound headless services, each holding the same ScriptSession, and plugs them
 * into the global Services table beside the longer-lived ones passed in.
 */
#include "headless_ui.h"

#include <memory>

#include "headless_surface.h"

HeadlessUi::HeadlessUi(ScriptSession& session)
    : boxes_(session), file_dialogs_(session), pump_(session), desktop_(session), frame_(session),
      dialogs_(session)
{
    // The surface keeps pointers to frame_ and desktop_, so this object has to outlive the
    // session's use of the surface.
    session.own_surface(std::make_unique<HeadlessSurface>(&frame_, &desktop_));
}

void HeadlessUi::install(Services& s, Clock& clock, FileSystem& files, Paths& paths, Clipboard& clipboard,
                         Printer& printer)
{
    s.clock = &clock;
    s.pump = &pump_;
    s.boxes = &boxes_;
    s.file_dialogs = &file_dialogs_;
    s.desktop = &desktop_;
    s.dialogs = &dialogs_;
    s.files = &files;
    s.paths = &paths;
    s.frame = &frame_;
    s.clipboard = &clipboard;
    s.printer = &printer;
}
