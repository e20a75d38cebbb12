/*
 * Carries script lines into the real window. Mouse lines become synthetic mouse events sent
 * straight to the client view's viewport. Dialog lines go to the window that the scripted dialog
 * host maps the dialog to. A line for a dialog without a window is ignored, except that a field
 * read then comes from the dialog's model. Shots grab a widget into a PNG after idle has run
 * pending events so that repaints have landed.
 */
#include "qt_script_surface.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "client_view.h"
#include "main_frame_window.h"
#include "platform/dialog.h"
#include "qt_dialog_host.h"
#include "qt_script_services.h"

namespace {
void send_mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The local point is mapped to the screen so the event's global position is where a real click
    // at X,Y would be.
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
}

void QtScriptSurface::mouse(ActionKind kind, int x, int y)
{
    QWidget* viewport = frame_.client()->viewport();
    const QPoint at(x, y);
    // The scripted desktop keeps the pointer, so the program reads back where the script put it.
    desktop_.move_pointer({x, y});
    if (kind == ActionKind::Move) {
        send_mouse(viewport, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        return;
    }
    const Qt::MouseButton button = kind == ActionKind::LeftClick ? Qt::LeftButton : Qt::RightButton;
    // A click is a press then a release at the same point: the press reports the button as held,
    // the release none.
    send_mouse(viewport, QEvent::MouseButtonPress, at, button, button);
    send_mouse(viewport, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void QtScriptSurface::press(Dialog& dialog, int id)
{
    if (DialogWindow* window = dialogs_.window_of(dialog))
        window->script_press(id);
}

void QtScriptSurface::scroll(Dialog& dialog, int id, ScrollCode code, int pos)
{
    if (DialogWindow* window = dialogs_.window_of(dialog))
        window->script_scroll(id, code, pos);
}

void QtScriptSurface::type(Dialog& dialog, int id, const std::string& text)
{
    if (DialogWindow* window = dialogs_.window_of(dialog))
        window->script_type(id, text);
}

void QtScriptSurface::close(Dialog& dialog)
{
    if (DialogWindow* window = dialogs_.window_of(dialog))
        window->close();
}

std::string QtScriptSurface::field(const Dialog& dialog, int id)
{
    DialogWindow* window = dialogs_.window_of(dialog);
    return window ? window->script_field(id) : model_field_text(dialog, id);
}

bool QtScriptSurface::shot(Dialog* dialog, const std::string& file, std::string& why)
{
    // Pending repaints run first so the picture shows the latest state.
    idle();
    QWidget* target = dialog ? dialogs_.window_of(*dialog) : nullptr;
    // No dialog, or a dialog without a window, gives a picture of the main frame.
    if (!target)
        target = &frame_;
    if (target->grab().save(QString::fromStdString(file), "PNG"))
        return true;
    why = "cannot write " + file;
    return false;
}

void QtScriptSurface::idle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
