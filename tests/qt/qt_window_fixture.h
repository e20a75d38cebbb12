// The real Qt window on the offscreen platform for a test: one application for the test
// program, the program started on the window's services in a fresh data root, and helpers to let
// the event loop run and to answer modal windows.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/paths.h"
#include "qt/main_frame_window.h"
#include "qt/qt_backend.h"

// The window system's own key path (shortcut map, ShortcutOverride, KeyPress), as QtTest uses it.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // One application for every test of this program, whichever creates it first.
    static QApplication* app = qApp ? static_cast<QApplication*>(qApp) : new QApplication(argc, argv);
    return *app;
}

// Lets the event loop run for MS milliseconds.
inline void pump_for(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs WORK from the event loop after MS milliseconds (used to answer modal windows).
inline void later(int ms, std::function<void()> work)
{
    QTimer::singleShot(ms, qApp, std::move(work));
}

class QtWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        char pattern[] = "/tmp/skyvane-qt-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        setenv("SKYVANE_ROOT", root_.c_str(), 1);
        backend_ = std::make_unique<QtBackend>(Paths::default_root());
        backend_->install();
        start_program();
        frame().update_command_states();
        frame().show();
        pump_for(50);
    }

    void TearDown() override
    {
        backend_.reset();
        QDir(QString::fromStdString(root_)).removeRecursively();
    }

    MainFrameWindow& frame() { return *backend_->frame; }

    QMenu* menu(const QString& title)
    {
        for (QAction* a : frame().menuBar()->actions())
            if (a->text() == title && a->menu())
                return a->menu();
        return nullptr;
    }

    static QAction* item(QMenu* menu, int command)
    {
        for (QAction* a : menu->actions())
            if (MainFrameWindow::command_of(a) == command)
                return a;
        return nullptr;
    }

    // Shows MENU as the user would, so its enablers run, and closes it again.
    static void open_and_close(QMenu* menu)
    {
        menu->popup(QPoint(0, 0));
        pump_for(20);
        menu->hide();
    }

    std::vector<QAction*> buttons()
    {
        std::vector<QAction*> out;
        for (QAction* a : frame().control_bar()->actions())
            if (MainFrameWindow::command_of(a) != 0)
                out.push_back(a);
        return out;
    }

    std::string root_;
    std::unique_ptr<QtBackend> backend_;
};
