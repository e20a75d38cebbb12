/*
 * Draws a rounded group frame whose top edge sits half a text line down, so the title straddles
 * it. It breaks the line by filling the title's box with the window colour. The frame lets mouse
 * events through to the controls beneath it.
 */
#include "group_frame.h"

#include <QPainter>

namespace {
constexpr int TITLE_INDENT = 8;    // from the frame's left edge to the gap in its top line
constexpr int TITLE_PADDING = 3;   // blank on either side of the title within the gap
}

GroupFrame::GroupFrame(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupFrame::set_title(const QString& title)
{
    title_ = title;
    update();
}

int GroupFrame::title_width() const
{
    // An empty title needs no width. Otherwise the width is the text plus padding on both sides
    // plus the indent counted at both ends, so the title clears each corner equally.
    return title_.isEmpty() ? 0 : 2 * TITLE_INDENT + 2 * TITLE_PADDING + fontMetrics().horizontalAdvance(title_);
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    // Half-pixel insets put the antialiased one-pixel pen on pixel centres so the line stays
    // sharp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, metrics.height() / 2 + 0.5, -0.5, -0.5);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRoundedRect(frame, 3, 3);
    if (title_.isEmpty())
        return;
    const QRect gap(TITLE_INDENT, 0, metrics.horizontalAdvance(title_) + 2 * TITLE_PADDING, metrics.height());
    // Painted over the already drawn frame line, which cuts the gap the title sits in.
    painter.fillRect(gap, palette().window());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(gap, Qt::AlignCenter | Qt::TextSingleLine, title_);
}
