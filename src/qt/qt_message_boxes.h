// Message boxes as QMessageBox windows without an owner, with plain text.
#pragma once
#include <QMessageBox>

#include "platform/message_box.h"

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
