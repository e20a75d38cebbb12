/*
 * Builds and runs QMessageBox windows for the platform's message-box calls, with the text shown as
 * plain text. prepare_message_box sets up the box and returns the answer that counts when the box
 * is closed without a button being clicked. message_box_answer maps the clicked standard button
 * back to a BoxAnswer, falling back to that answer. message_box_button maps the other way, so a
 * caller can click a button itself. show ties the first two around exec.
 */
#include "qt_message_boxes.h"

#include <QPushButton>

BoxAnswer prepare_message_box(QMessageBox& box, const std::string& caption, const std::string& text,
                              BoxButtons buttons, BoxIcon icon)
{
    box.setWindowTitle(QString::fromStdString(caption));
    // Plain text keeps markup-like characters in the message literal instead of being read as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    switch (icon) {
    case BoxIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    case BoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    }
    // The first button is the default, as in the boxes the texts were written for; the close
    // box and Escape give Cancel where there is one.
    switch (buttons) {
    case BoxButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        return BoxAnswer::Ok;
    case BoxButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        return BoxAnswer::Cancel;
    // No escape button is set here; the returned No is the answer whenever the box is closed
    // without a click.
    case BoxButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return BoxAnswer::No;
    case BoxButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        return BoxAnswer::Cancel;
    }
    // Reached only for a value outside the four enumerators.
    return BoxAnswer::Ok;
}

BoxAnswer message_box_answer(const QMessageBox& box, BoxAnswer closed)
{
    auto* clicked = box.clickedButton();
    // A box closed without a click has no clicked button, so NoButton falls to the default case
    // and CLOSED is returned; e.g. a YesNo box dismissed this way gives No.
    switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Ok: return BoxAnswer::Ok;
    case QMessageBox::Cancel: return BoxAnswer::Cancel;
    case QMessageBox::Yes: return BoxAnswer::Yes;
    case QMessageBox::No: return BoxAnswer::No;
    default: return closed;
    }
}

QMessageBox::StandardButton message_box_button(BoxAnswer answer)
{
    switch (answer) {
    case BoxAnswer::Ok: return QMessageBox::Ok;
    case BoxAnswer::Cancel: return QMessageBox::Cancel;
    case BoxAnswer::Yes: return QMessageBox::Yes;
    case BoxAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

BoxAnswer QtMessageBoxes::show(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon)
{
    QMessageBox box;
    // The close answer from the setup is kept for after exec, where it stands in when no button
    // was clicked.
    const BoxAnswer closed = prepare_message_box(box, caption, text, buttons, icon);
    box.exec();
    return message_box_answer(box, closed);
}
