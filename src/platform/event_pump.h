// The message-queue pump used by long operations: it dispatches what is pending and tells the
// caller about every key or mouse-button press it took from the queue itself.
#pragma once
#include <functional>

enum class PressKind { Key, LeftButton, RightButton, Control };

// The windows that only watch a long operation: the guide graph (dialog 950) and the controls
// 9500 to 9549 (its own and the button that opens it from "Guiding Info"). A press there is not a
// stop request, so the graph can be opened, scaled and cleared while guiding runs.
constexpr int WATCHING_DIALOG = 950;
constexpr bool is_watching_control(int id) { return id >= 9500 && id <= 9549; }

class EventPump {
public:
    virtual ~EventPump() = default;
    // Drains the pending input. For each press taken here, on_press runs before the press is
    // dispatched normally (so a stop request is set before nested handlers see the event).
    virtual void drain(const std::function<void(PressKind)>& on_press) = 0;
    // True once the program has been asked to end (window closed, script finished).
    virtual bool quitting() const = 0;
};
