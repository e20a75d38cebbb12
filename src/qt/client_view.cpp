/*
 * Hosts the main window's client area as a scroll area whose scroll bars only hold positions and
 * never move pixels. Painting goes to main_window_paint through a QtPainter adapter. Mouse
 * releases, moves, pointer leaving and resizes go to the Ev functions in viewport coordinates.
 * Page steps follow the viewport's size, so a page scroll moves one full view.
 */
#include "client_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "app/main_window.h"
#include "qt_painter.h"

ClientView::ClientView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName("client");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    // The logic paints every pixel of the client area (the bitmap and the background brush).
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Scrolling in units of one pixel, with the scroller's start-up range of 200 x 200.
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    set_scroll_range(200, 200);
}

void ClientView::update_pages()
{
    // At least 1, so a viewport squeezed to zero width or height still gets a valid page step.
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
}

void ClientView::set_scroll_range(int x_range, int y_range)
{
    // A negative range is clamped to 0. For example, an image narrower than the view gives range
    // 0, and with ScrollBarAsNeeded the bar then hides.
    horizontalScrollBar()->setRange(0, std::max(0, x_range));
    verticalScrollBar()->setRange(0, std::max(0, y_range));
    update_pages();
}

void ClientView::scroll_to(int x, int y)
{
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

int ClientView::scroll_x() const { return horizontalScrollBar()->value(); }
int ClientView::scroll_y() const { return verticalScrollBar()->value(); }

void ClientView::repaint_now()
{
    viewport()->repaint();
}

void ClientView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    QtPainter adapter(painter);
    main_window_paint(adapter);
}

void ClientView::mouseReleaseEvent(QMouseEvent* event)
{
    // Position in viewport pixels, truncated to int; releases of any other button are ignored.
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        EvLButtonUp(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        EvRButtonUp(p.x(), p.y());
}

void ClientView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    EvMouseMove(p.x(), p.y());
}

bool ClientView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        EvMouseLeave();
    // The Leave event is reported and then still passed on, never consumed.
    return QAbstractScrollArea::viewportEvent(event);
}

void ClientView::resizeEvent(QResizeEvent* event)
{
    // Base handling first, so the viewport already has its new size when the pages and EvSize read
    // it.
    QAbstractScrollArea::resizeEvent(event);
    update_pages();
    // No EvSize while the window is minimized.
    if (!window()->isMinimized())
        EvSize();
    viewport()->update();
}

void ClientView::scrollContentsBy(int, int)
{
    // The deltas are ignored: the painter reads the scroll position, so a full repaint is enough.
    viewport()->update();
}
