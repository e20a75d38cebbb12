/*
 * Makes room for texts in a dialog laid out in fixed pixels. There are two passes, widths from
 * left to right and then heights from top to bottom. In each, a control grows freely up to a limit
 * set by its neighbours, the frame enclosing it and the dialog's margin. When the text needs more
 * than that, a strip is inserted at the limit: everything starting there shifts and everything
 * spanning it stretches. The dialog grows by the strip's size. Each strip is recorded in
 * LayoutStrips, whose x and y map declared coordinates onto the grown layout.
 */
#include "dialog_layout.h"

#include <algorithm>

namespace {
constexpr int GAP = 2;        // between a grown control and the next one
constexpr int INSET = 6;      // from a frame's edge to the controls inside it
constexpr int MARGIN = 4;     // from the dialog's edge

// QRect edges are inclusive (right = left + width - 1), so rects that only touch on a shared pixel
// row or column count as meeting.
bool rows_meet(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }
bool columns_meet(const QRect& a, const QRect& b) { return a.left() <= b.right() && b.left() <= a.right(); }

bool encloses(const std::vector<QRect>& rects, const std::vector<TextRoom>& room, size_t outer, size_t inner)
{
    // Only a container can enclose, it must hold the other rect wholly, and a rect never encloses
    // itself.
    return outer != inner && room[outer].container && rects[outer].contains(rects[inner]);
}

// The first x at which control I would run into another control of its rows, the frame it sits
// in or the dialog's edge.
int right_limit(const std::vector<QRect>& rects, const std::vector<TextRoom>& room, size_t i, int dialog_width)
{
    const QRect& r = rects[i];
    int limit = dialog_width - MARGIN;
    for (size_t j = 0; j < rects.size(); ++j) {
        if (j == i)
            continue;
        // Inside a frame, growth stops INSET short of the frame's inner edge. For a frame at left
        // 10, width 100: right() is 109, so the limit is 110 - 6 = 104.
        if (encloses(rects, room, j, i))
            limit = std::min(limit, rects[j].right() + 1 - INSET);
        else if (!encloses(rects, room, i, j) && rows_meet(r, rects[j]) && rects[j].left() > r.left())
            limit = std::min(limit, rects[j].left() - GAP);
    }
    // Never left of I's current end, so a cramped control yields a limit at its own edge and the
    // whole shortfall becomes a strip.
    return std::max(limit, r.right() + 1);
}

int bottom_limit(const std::vector<QRect>& rects, const std::vector<TextRoom>& room, size_t i, int dialog_height)
{
    const QRect& r = rects[i];
    int limit = dialog_height - MARGIN;
    for (size_t j = 0; j < rects.size(); ++j) {
        if (j == i)
            continue;
        if (encloses(rects, room, j, i))
            limit = std::min(limit, rects[j].bottom() + 1 - INSET);
        else if (!encloses(rects, room, i, j) && columns_meet(r, rects[j]) && rects[j].top() > r.top())
            limit = std::min(limit, rects[j].top() - GAP);
    }
    return std::max(limit, r.bottom() + 1);
}

// A strip DELTA wide at x = AT: what starts there moves right, what spans it grows.
void insert_column(std::vector<QRect>& rects, int at, int delta)
{
    for (QRect& r : rects) {
        // A rect starting exactly at the strip moves. A rect reaching past it widens: left 10,
        // width 20 (ends at 29) with at = 25 gains DELTA in width. Rects ending before AT are
        // untouched.
        if (r.left() >= at)
            r.translate(delta, 0);
        else if (r.right() + 1 > at)
            r.setWidth(r.width() + delta);
    }
}

void insert_row(std::vector<QRect>& rects, int at, int delta)
{
    for (QRect& r : rects) {
        if (r.top() >= at)
            r.translate(0, delta);
        else if (r.bottom() + 1 > at)
            r.setHeight(r.height() + delta);
    }
}
}

int LayoutStrips::x(int declared) const
{
    // Strips apply in the order they went in, each against the layout as it was then. With columns
    // (50,10),(80,5), declared 75 becomes 85, and since 85 >= 80, it becomes 90.
    for (auto [at, width] : columns)
        if (declared >= at)
            declared += width;
    return declared;
}

int LayoutStrips::y(int declared) const
{
    for (auto [at, height] : rows)
        if (declared >= at)
            declared += height;
    return declared;
}

QSize make_room_for_texts(std::vector<QRect>& rects, const std::vector<TextRoom>& room, QSize dialog,
                          LayoutStrips& strips)
{
    std::vector<size_t> order(rects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // From the left: a control pushed along is measured where it ends up.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rects[a].left() < rects[b].left(); });
    for (size_t i : order) {
        // A width of 0 means any width, so it is always skipped here, as is a control already wide
        // enough.
        if (room[i].width <= rects[i].width())
            continue;
        const int limit = right_limit(rects, room, i, dialog.width());
        // For example, left 20, needed width 100, limit 110: short_by = 10, so a strip 10 wide
        // goes in at 110 and the neighbour starting there moves to 120.
        const int short_by = rects[i].left() + room[i].width - limit;
        if (short_by > 0) {
            insert_column(rects, limit, short_by);
            strips.columns.emplace_back(limit, short_by);
            dialog.rwidth() += short_by;
        }
        // Set after the strip, since a control ending before the limit is not stretched by
        // insert_column.
        rects[i].setWidth(room[i].width);
    }
    // Re-sorted after the widths changed, so each height_for gets the control's final width and
    // controls pushed down are measured where they end up.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rects[a].top() < rects[b].top(); });
    for (size_t i : order) {
        if (!room[i].height_for)
            continue;
        const int needed = room[i].height_for(rects[i].width());
        if (needed <= rects[i].height())
            continue;
        const int limit = bottom_limit(rects, room, i, dialog.height());
        const int short_by = rects[i].top() + needed - limit;
        if (short_by > 0) {
            insert_row(rects, limit, short_by);
            strips.rows.emplace_back(limit, short_by);
            dialog.rheight() += short_by;
        }
        rects[i].setHeight(needed);
    }
    // Only ever grows: shortfalls add and nothing subtracts.
    return dialog;
}
