// Message boxes as QMessageBox windows with plain text, centred on the window that opened them
// and wide enough for their caption.
#pragma once
#include <QMessageBox>

#include "platform/message_box.h"

// The window a message box belongs to: the modal dialog open, else the active window, else the
// main frame (nullptr when none is shown).
QWidget* message_box_owner();

// Sets up BOX with the caption, text, buttons and icon; returns the answer of its close box.
BoxAnswer prepare_message_box(QMessageBox& box, const std::string& caption, const std::string& text,
                              BoxButtons buttons, BoxIcon icon);
// The answer BOX was closed with; CLOSED when no button was clicked.
BoxAnswer message_box_answer(const QMessageBox& box, BoxAnswer closed);
// The box's button for ANSWER.
QMessageBox::StandardButton message_box_button(BoxAnswer answer);

class QtMessageBoxes : public MessageBoxes {
public:
    BoxAnswer show(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon) override;
};
