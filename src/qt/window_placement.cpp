/*
 * Sizes and moves a window before it is shown. The window is fitted to the screen of NEAR's
 * top-level window, or else its own screen or the primary screen. It is centred on NEAR's window
 * when that is visible, or else on the screen.
 */
#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void place_on_screen(QWidget* window, const QWidget* near)
{
    const QWidget* anchor = near ? near->window() : nullptr;
    QScreen* screen = anchor ? anchor->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame is not known before the window is shown; its title bar and
    // borders are allowed for.
    const QSize frame(8, 32);
    QSize size = window->size();
    const QSize room = area.size() - frame;
    if (size.width() > room.width() || size.height() > room.height()) {
        // Shrinking never goes below the window's minimum size, so the window can still be larger
        // than the room.
        const QSize smaller = size.boundedTo(room).expandedTo(window->minimumSize());
        if (smaller != size) {
            window->resize(smaller);
            size = window->size();
        }
    }
    QRect placed(QPoint(0, 0), size + frame);
    placed.moveCenter(anchor && anchor->isVisible() ? anchor->frameGeometry().center() : area.center());
    // The upper bound keeps the framed rectangle inside the area, and the max pins it to the left
    // edge when it is wider; e.g. area 0..1919 and width 2000 give bounds 0 and max(0, -80) = 0,
    // so left is 0.
    placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height())));
    window->move(placed.topLeft());
}
