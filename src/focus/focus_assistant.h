// TFocusAssistant: "Focus Assistant", the modeless focus window (command 951). It shows the star
// of the last focus frame (HFR, FWHM, peak, saturation), a curve of HFR against time (or against
// the focuser's position while the focuser moves, and autofocus's curve while it runs or after),
// the best value marked, the focuser's position with in and out buttons at both speeds, and
// autofocus with its progress and last result.
#pragma once
#include "platform/dialog.h"

class TFocusAssistant : public Dialog {
public:
    static constexpr int RESOURCE = 9550;
    enum : int {
        TEXT_STAR = 9551, TEXT_POSITION = 9552, TEXT_PROGRESS = 9553, TEXT_RESULT = 9554,
        BUTTON_IN_FAST = 9560, BUTTON_IN_SLOW = 9561, BUTTON_OUT_SLOW = 9562, BUTTON_OUT_FAST = 9563,
        BUTTON_AUTOFOCUS = 9564, BUTTON_CLEAR = 9565, BUTTON_CLOSE = 9566,
    };
    // The curve's frame in the window.
    static constexpr int CURVE_LEFT = 40, CURVE_TOP = 10, CURVE_RIGHT = 390, CURVE_BOTTOM = 180;

    TFocusAssistant();
    void SetupWindow() override;
    void Paint(Painter& painter) override;
    void Destroyed() override;
    // Brings the texts up to date and redraws the curve.
    void ShowValues();

private:
    void Nudge(bool in, bool fast);
};

// The window open now, or nullptr.
TFocusAssistant* focus_assistant();
void open_focus_assistant();
void forget_focus_assistant();
