// Top-level windows open wholly on the screen: centred on the window they belong to, moved
// inside the screen's free area, and made smaller where they can be and would not fit.
#pragma once

class QWidget;

// Places WINDOW (not yet shown, at its final size) over NEAR, or in the middle of the screen.
void place_on_screen(QWidget* window, const QWidget* near);
