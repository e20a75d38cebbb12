/*
 * Shows message boxes, file dialogs and dialogs in the real window but takes their answers from
 * the script session instead of waiting for the user. Each one is made application-modal and
 * shown, the session is asked, and the answer is applied by clicking a button or ending the dialog
 * directly. ScriptedDialogHost maps each open dialog to its window so the script surface can reach
 * its widgets. The desktop and frame forward to the window and also tell the session of beeps,
 * caption changes and closing.
 */
#include "qt_script_services.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "qt_dialog_host.h"
#include "qt_file_dialogs.h"
#include "qt_message_boxes.h"

BoxAnswer ScriptedBoxes::show(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon)
{
    QMessageBox box;
    const BoxAnswer closed = prepare_message_box(box, caption, text, buttons, icon);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    // The box is on screen while the session answers, so a shot taken then shows it.
    const BoxAnswer answer = session_.answer_box(caption, text, buttons);
    // If the answer names a button the box lacks, nothing is clicked and the close answer is
    // returned.
    if (QAbstractButton* button = box.button(message_box_button(answer)))
        button->click();
    box.hide();
    return message_box_answer(box, closed);
}

std::optional<std::string> ScriptedFileDialogs::choose(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    prepare_file_dialog(dialog, request);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    const std::optional<std::string> chosen = session_.answer_file_dialog(request);
    // No file from the script is a cancel.
    if (!chosen) {
        dialog.reject();
        return std::nullopt;
    }
    // The script names the file as the user would type it; whether it exists is for the program
    // to say, as it does for a name typed into the dialog.
    dialog.selectFile(QString::fromStdString(*chosen));
    static_cast<QDialog&>(dialog).done(QDialog::Accepted);   // accept() would check the name itself
    return chosen;
}

int ScriptedDialogHost::run_modal(Dialog& dialog)
{
    // A dialog opened from within another modal window is owned by that window, not the frame.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent_.data();
    auto* window = new DialogWindow(dialog, true, owner);
    windows_[&dialog] = window;
    window->on_closed([this, &dialog](int result) { session_.modal_ended(dialog, result); });
    session_.dialog_opened(dialog, true);
    dialog.SetupWindow();
    if (!window->ended())
        window->show();
    const int result = session_.run_modal(dialog);
    if (window->dialog())
        dialog.detach();
    // The map entry goes before the window is deleted, so window_of never returns it afterwards.
    windows_.erase(&dialog);
    delete window;
    return result;
}

void ScriptedDialogHost::create_modeless(Dialog& dialog)
{
    auto* window = new DialogWindow(dialog, false, parent_.data());
    windows_[&dialog] = window;
    // A modeless dialog leaves the map only when its window closes.
    window->on_closed([this, &dialog](int result) {
        windows_.erase(&dialog);
        session_.modeless_destroyed(dialog, result);
    });
    session_.dialog_opened(dialog, false);
    dialog.SetupWindow();
    if (window->dialog())
        window->show();
}

DialogWindow* ScriptedDialogHost::window_of(const Dialog& dialog) const
{
    const auto it = windows_.find(&dialog);
    return it == windows_.end() ? nullptr : it->second.data();
}

void ScriptedDesktop::beep()
{
    session_.beep();
    window_.beep();
}

void ScriptedFrame::set_caption(const std::string& caption)
{
    window_.set_caption(caption);
    session_.caption_changed(caption);
}

void ScriptedFrame::close()
{
    session_.request_quit();
    window_.close();
}
