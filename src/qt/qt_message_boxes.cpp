#include "qt_message_boxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// Room for the caption in the title bar beside the window manager's icon and buttons (a box
// sizes itself to its text, and a short text would leave the caption cut).
void make_room_for_caption(QMessageBox& box, const QString& caption)
{
    QFont title = box.font();
    title.setBold(true);
    const int width = std::max(300, QFontMetrics(title).horizontalAdvance(caption) * 12 / 10 + 140);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}
}

QWidget* message_box_owner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "frame" && top->isVisible())
            return top;
    return nullptr;
}

BoxAnswer prepare_message_box(QMessageBox& box, const std::string& caption, const std::string& text,
                              BoxButtons buttons, BoxIcon icon)
{
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    switch (icon) {
    case BoxIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    case BoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    }
    make_room_for_caption(box, box.windowTitle());   // after the icon, which lays the box out anew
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
    return BoxAnswer::Ok;
}

BoxAnswer message_box_answer(const QMessageBox& box, BoxAnswer closed)
{
    auto* clicked = box.clickedButton();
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
    QMessageBox box(message_box_owner());
    const BoxAnswer closed = prepare_message_box(box, caption, text, buttons, icon);
    box.exec();
    return message_box_answer(box, closed);
}
