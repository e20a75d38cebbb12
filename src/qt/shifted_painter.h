// A dialog's own drawing in a dialog that grew to make room for its texts: every point moves
// with the strips put in, so the drawing stays with the controls around it.
#pragma once
#include "dialog_layout.h"
#include "platform/painter.h"

class ShiftedPainter : public Painter {
public:
    ShiftedPainter(Painter& target, const LayoutStrips& strips) : target_(target), strips_(strips) {}
    void set_pen(Rgb colour, int width) override { target_.set_pen(colour, width); }
    void line(int x1, int y1, int x2, int y2) override { target_.line(x(x1), y(y1), x(x2), y(y2)); }
    void rectangle(const Rect& r) override { target_.rectangle(map(r)); }
    void fill_rect(const Rect& r, Rgb colour) override { target_.fill_rect(map(r), colour); }
    void set_pixel(int px, int py, Rgb colour) override { target_.set_pixel(x(px), y(py), colour); }
    void text(int tx, int ty, const std::string& s, Rgb colour) override { target_.text(x(tx), y(ty), s, colour); }
    // A bitmap keeps its size: it moves with its top-left corner.
    void draw_bitmap(const Bitmap8& bmp, int bx, int by) override { target_.draw_bitmap(bmp, x(bx), y(by)); }
    void stretch_bitmap(const Bitmap8& bmp, const Rect& r) override { target_.stretch_bitmap(bmp, map(r)); }

private:
    int x(int v) const { return strips_.x(v); }
    int y(int v) const { return strips_.y(v); }
    Rect map(const Rect& r) const { return {x(r.left), y(r.top), x(r.right), y(r.bottom)}; }

    Painter& target_;
    const LayoutStrips& strips_;
};
