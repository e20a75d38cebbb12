// Room for every text of a dialog laid out in pixels: a control whose text needs more than its
// place takes the free room beside (or below) it; where there is none, the dialog grows by a
// strip that pushes everything beyond it along, so the layout keeps its columns and rows.
#pragma once
#include <QRect>
#include <QSize>
#include <functional>
#include <utility>
#include <vector>

struct TextRoom {
    int width = 0;                          // the width the text needs (0: any)
    std::function<int(int)> height_for;     // the height it needs at a width (none: one line)
    bool container = false;                 // a frame or drawing area others sit inside
};

// The strips a grown dialog gained, in the order they went in: where the dialog's own drawing,
// laid out with the controls as declared, lands now.
struct LayoutStrips {
    std::vector<std::pair<int, int>> columns, rows;   // (at, width) in the layout as it was then
    int x(int declared) const;
    int y(int declared) const;
    bool empty() const { return columns.empty() && rows.empty(); }
};

// Widens (and heightens) RECTS so that each gets the room ROOM asks for; returns the dialog's
// new size (never smaller than DIALOG) and notes the strips it put in.
QSize make_room_for_texts(std::vector<QRect>& rects, const std::vector<TextRoom>& room, QSize dialog,
                          LayoutStrips& strips);
