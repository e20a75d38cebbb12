/*
 * Gathers the program's icon from the installed icon folder, adding one file for each size folder
 * whose name matches "*x*", and then sets that icon and the desktop entry name on the application.
 */
#include "program_icon.h"

#include <QDir>
#include <QGuiApplication>

#include "platform/posix/install_paths.h"

QIcon program_icon()
{
    QIcon icon;
    const QString folder = QString::fromStdString(icon_folder());
    // With no icon folder, the icon is returned empty; callers get a null QIcon and no files are
    // searched.
    if (folder.isEmpty())
        return icon;
    // Each subfolder named like "48x48" adds its apps/skyvane.png, so the QIcon holds every size
    // found.
    for (const QString& size : QDir(folder).entryList({"*x*"}, QDir::Dirs)) {
        const QString file = folder + "/" + size + "/apps/skyvane.png";
        if (QFileInfo::exists(file))
            icon.addFile(file);
    }
    return icon;
}

void present_on_desktop()
{
    QGuiApplication::setWindowIcon(program_icon());
    QGuiApplication::setDesktopFileName(SKYVANE_APP_ID);
}
