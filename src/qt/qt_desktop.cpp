/*
 * Carries out desktop requests for the program: the mouse cursor shape, the beep, the pointer's
 * position and the help window. Positions are read and written relative to client_ when it is set,
 * and in global screen coordinates otherwise. The help window is created on first use and reused
 * after that.
 */
#include "qt_desktop.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "window_placement.h"

QtDesktop::~QtDesktop()
{
    // help_ is read through data() and deleted along with the desktop.
    delete help_.data();
}

void QtDesktop::set_cursor(CursorShape shape)
{
    // The requested shape is recorded even for Arrow, which only removes overrides.
    shape_ = shape;
    Qt::CursorShape qt_shape = Qt::ArrowCursor;
    switch (shape) {
    case CursorShape::Arrow:
        // The arrow is every window's own cursor: drop the override.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    case CursorShape::Wait: qt_shape = Qt::WaitCursor; break;
    case CursorShape::Cross: qt_shape = Qt::CrossCursor; break;
    case CursorShape::UpArrow: qt_shape = Qt::UpArrowCursor; break;
    }
    // Changing the top override rather than pushing another keeps at most one override from this
    // method on the stack.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(qt_shape));
    else
        QApplication::setOverrideCursor(QCursor(qt_shape));
}

void QtDesktop::beep()
{
    QApplication::beep();
}

ScreenPoint QtDesktop::pointer() const
{
    // QCursor::pos is global; mapping through client_ gives coordinates inside that widget, which
    // may be negative when the pointer is outside it.
    QPoint p = QCursor::pos();
    if (client_)
        p = client_->mapFromGlobal(p);
    return {p.x(), p.y()};
}

void QtDesktop::move_pointer(ScreenPoint p)
{
    QPoint target(p.x, p.y);
    // The inverse of pointer(): client coordinates are mapped back to global before moving.
    if (client_)
        target = client_->mapToGlobal(target);
    QCursor::setPos(target);
}

bool QtDesktop::show_help(const std::string& index_file)
{
    const QFileInfo info(QString::fromStdString(index_file));
    // Anything that isn't an existing regular file is refused with false and no window opens.
    if (!info.isFile())
        return false;
    if (!help_) {
        help_ = new QTextBrowser;
        // The window deletes itself when it is closed, so the next call finds help_ empty and
        // builds a new one.
        help_->setAttribute(Qt::WA_DeleteOnClose);
        help_->setWindowTitle("Skyvane Help");
        help_->setOpenExternalLinks(true);
        help_->resize(640, 480);
        place_on_screen(help_, client_);
    }
    // The index's folder is the search path, so relative links and images in the help pages
    // resolve beside it.
    help_->setSearchPaths({info.absolutePath()});
    help_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    help_->show();
    help_->raise();
    help_->activateWindow();
    return true;
}
