// The status bar's readout of the sample under the pointer: its image position and value, in
// every view of the image (through the window-to-image mapping), and in the focus and guide
// frames while the window shows them.
#pragma once
#include <optional>
#include <string>

struct PointerSample {
    int x = 0, y = 0;      // the sample's column and row in the image shown
    int value = 0;         // its 16-bit value
};

// The sample shown under client-window pixel (X, Y); nothing outside the image.
std::optional<PointerSample> sample_under_pointer(int x, int y);

// "X 12  Y 34  Value 5678", or an empty text outside the image.
std::string pointer_readout(int x, int y);
