// A script driving the real window: `shot` pictures what is open at that line, never a window
// that is already gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdlib>
#include <string>

#include "qt/qt_script.h"

namespace {
// Creates the one QApplication on first call and keeps it for later tests. argc and argv are
// static because QApplication must be able to use them for as long as it lives.
void ensure_application()
{
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    // The offscreen platform lets the window render and be grabbed without a display. A platform
    // already chosen in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qApp)
        new QApplication(argc, argv);
}
}

TEST(WindowScriptTest, ShotPicturesTheDialogOpenAtItsLineAndTheWindowOnceTheDialogHasGone)
{
    ensure_application();
    // mkdtemp replaces the six X's in place, so pattern then holds the name of the directory it
    // created.
    char pattern[] = "/tmp/skyvane-window-script-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    std::string error;
    auto script = parse_script("command Help_About\n"          // About, modal
                               "shot \"" + root + "/about.png\"\n"
                               "press 1\n"
                               "shot \"" + root + "/window.png\"\n"
                               "quit\n", error);
    ASSERT_TRUE(script) << error;
    LaunchOptions options;
    options.root = root;
    options.script = "inline";
    // The script has no file of its own, so its shots are written under the same temporary root
    // that the test reads them from.
    EXPECT_EQ(run_window_script(std::move(*script), options), 0);

    const QImage about(QString::fromStdString(root + "/about.png"));
    const QImage window(QString::fromStdString(root + "/window.png"));
    ASSERT_FALSE(about.isNull());
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window.size(), QSize(710, 500));   // the frame, not the About box just closed
    EXPECT_LT(about.width(), 710);
    EXPECT_LT(about.height(), 500);
    QDir(QString::fromStdString(root)).removeRecursively();
}
