// The dialogs as a desktop program draws and drives them: numbers typed into spin fields, the
// progress bar, group titles on their frames, dialogs that grow rather than cut a text, message
// boxes over their window, windows on the screen, and the status bar's pointer readout.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBrowser>

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/services.h"
#include "qt/client_view.h"
#include "qt/group_frame.h"
#include "qt/qt_dialog_host.h"
#include "qt/window_placement.h"
#include "qt_window_fixture.h"
#include "windows/progress_dialog.h"

namespace {
// The window's desktop with its beeps counted.
class CountingDesktop : public Desktop {
public:
    explicit CountingDesktop(Desktop& inner) : inner_(inner) {}
    void set_cursor(CursorShape shape) override { inner_.set_cursor(shape); }
    CursorShape cursor() const override { return inner_.cursor(); }
    void beep() override { ++beeps; }
    ScreenPoint pointer() const override { return inner_.pointer(); }
    void move_pointer(ScreenPoint p) override { inner_.move_pointer(p); }
    bool show_help(const std::string& index_file) override { return inner_.show_help(index_file); }
    int beeps = 0;

private:
    Desktop& inner_;
};

// A number from 10 to 16 stepped by a spin and typed into its field; like the camera dialog, the
// dialog's paint writes every field from its variable.
class SpinDialog : public Dialog {
public:
    SpinDialog()
        : Dialog(98, "Spin", 220, 120, {
              {101, ControlKind::Edit, "", 10, 10, 60, 22},
              {102, ControlKind::HScroll, "", 80, 12, 60, 18},
              {103, ControlKind::CheckBox, "Other", 10, 44, 80, 20},
              {IDOK, ControlKind::DefaultButton, "OK", 10, 80, 60, 26},
          })
    {
        on_scroll(102, [this](ScrollCode code, int) {
            if (code == ScrollCode::LineDown && value < 16) ++value;
            show_value();
        });
        bind_spin_field(101, {102, [this] { return value; }, [] { return 10; }, [] { return 16; },
                              [this](int v) { value = v; show_value(); }});
    }
    void SetupWindow() override
    {
        SetScrollRange(102, 10, 16);
        show_value();
    }
    void Paint(Painter&) override { show_value(); }
    void show_value()
    {
        SetText(101, std::to_string(value));
        SetScrollPos(102, value);
    }
    int value = 12;
};

void type_keys(QWidget* target, const QString& keys)
{
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        // Whatever repaints the dialog meanwhile leaves the typing alone.
        target->window()->repaint();
    }
}

class DesktopTest : public QtWindowTest {
protected:
    void SetUp() override
    {
        QtWindowTest::SetUp();
        counting_ = std::make_unique<CountingDesktop>(backend_->desktop);
        services().desktop = counting_.get();
    }
    void TearDown() override
    {
        services().desktop = &backend_->desktop;
        QtWindowTest::TearDown();
    }
    int beeps() const { return counting_->beeps; }

    std::unique_ptr<CountingDesktop> counting_;
};
}

TEST_F(DesktopTest, TypedNumberTakesEffectOnEnterOrLeavingTheFieldWithinTheBounds)
{
    SpinDialog dialog;
    dialog.Create();
    auto* window = qobject_cast<DialogWindow*>(backend_->dialogs.last_open());
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    pump_for(20);
    auto* edit = window->findChild<QLineEdit*>("control_101");
    auto* bar = window->findChild<QScrollBar*>("control_102");
    auto* other = window->findChild<QCheckBox*>("control_103");
    ASSERT_TRUE(edit && bar && other);

    // Enter applies the number and leaves the dialog open (the default button is not pressed).
    edit->setFocus();
    edit->selectAll();
    type_keys(edit, "14");
    EXPECT_EQ(edit->text(), "14");
    EXPECT_EQ(dialog.value, 12);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(edit, &enter);
    EXPECT_EQ(dialog.value, 14);
    EXPECT_EQ(bar->value(), 14);
    EXPECT_TRUE(dialog.is_open());
    EXPECT_EQ(beeps(), 0);

    // Leaving the field applies it too, held at the bound with a beep.
    edit->selectAll();
    type_keys(edit, "99");
    other->setFocus();
    pump_for(20);
    EXPECT_EQ(dialog.value, 16);
    EXPECT_EQ(edit->text(), "16");
    EXPECT_EQ(beeps(), 1);

    // An arrow after typing steps on from the typed number.
    edit->setFocus();
    edit->selectAll();
    type_keys(edit, "11");
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialog.value, 12);
    EXPECT_EQ(edit->text(), "12");

    // Text that is no number gives the value back, with a beep.
    edit->setFocus();
    edit->selectAll();
    type_keys(edit, "x");
    QCoreApplication::sendEvent(edit, &enter);
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(beeps(), 2);
    dialog.CloseWindow();
}

TEST_F(DesktopTest, ProgressWindowShowsAProgressBarOverTheWholeRange)
{
    set_progress_caption("CONTRAST STRETCH");
    TProgressDialog progress_window;
    progress_window.Create();
    auto* window = qobject_cast<DialogWindow*>(backend_->dialogs.last_open());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "CONTRAST STRETCH");
    auto* bar = window->findChild<QProgressBar*>("control_101");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window->findChild<QScrollBar*>(), nullptr);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 256);
    EXPECT_EQ(bar->value(), 0);
    progress = 160;
    progress_window.ProgressUpdate();
    EXPECT_EQ(bar->value(), 160);

    // A long caption widens the window so that the title bar can show it.
    const int narrow = window->width();
    set_progress_caption("EXPOSURE UNDERWAY (Left - 99)");
    changecaption = 1;
    progress_window.ProgressUpdate();
    EXPECT_EQ(window->windowTitle(), "EXPOSURE UNDERWAY (Left - 99)");
    EXPECT_GT(window->width(), narrow);
    EXPECT_GE(window->width(), window->fontMetrics().horizontalAdvance(window->windowTitle()) + 100);
    progress_window.CloseWindow();
}

namespace {
// A group frame, a check box whose text is longer than its place with a field right beside it,
// and a drawing beside the field.
class CrampedDialog : public Dialog {
public:
    CrampedDialog()
        : Dialog(97, "Cramped", 260, 110, {
              {-1, ControlKind::GroupBox, "Options", 6, 6, 240, 60},
              {101, ControlKind::CheckBox, "Subtract the dark frame automatically", 14, 26, 60, 20},
              {102, ControlKind::Edit, "", 80, 26, 60, 22},
              {IDOK, ControlKind::DefaultButton, "OK", 10, 76, 60, 26},
          })
    {
    }
    void Paint(Painter& p) override { p.fill_rect({200, 80, 210, 90}, {255, 0, 0}); }
};
}

TEST_F(DesktopTest, DialogGrowsRatherThanCutATextAndKeepsItsGroupTitleOnTheFrame)
{
    CrampedDialog dialog;
    dialog.Create();
    auto* window = qobject_cast<DialogWindow*>(backend_->dialogs.last_open());
    ASSERT_NE(window, nullptr);
    pump_for(20);
    auto* check = window->findChild<QCheckBox*>("control_101");
    auto* edit = window->findChild<QLineEdit*>("control_102");
    auto* group = window->findChild<GroupFrame*>();
    ASSERT_TRUE(check && edit && group);

    const int short_by = check->sizeHint().width() - 60;
    ASSERT_GT(short_by, 0);
    EXPECT_GE(check->width(), check->sizeHint().width());
    EXPECT_GE(edit->x(), check->geometry().right());   // the field moved along, not covered
    EXPECT_EQ(edit->width(), 60);
    EXPECT_GT(window->width(), 260);
    EXPECT_GE(group->geometry().right(), edit->geometry().right());   // the frame still holds both
    // The dialog's own drawing moved with the controls beside it.
    const QImage shot = window->grab().toImage();
    const int moved = window->width() - 260;
    EXPECT_EQ(shot.pixelColor(205 + moved, 85), QColor(255, 0, 0));

    // The title sits on the frame's top line: the line runs beside the title, not under it.
    EXPECT_EQ(group->title(), "Options");
    const QImage frame = group->grab().toImage();
    const int line = group->fontMetrics().height() / 2;
    const QRgb mid = group->palette().color(QPalette::Mid).rgb();
    const int title_right = 8 + 3 + group->fontMetrics().horizontalAdvance("Options") + 3;
    EXPECT_EQ(frame.pixel(title_right + 20, line), mid);
    EXPECT_EQ(frame.pixel(5, line), mid);
    for (int x = 9; x < title_right - 1; ++x)
        ASSERT_NE(frame.pixel(x, line), mid) << x;
    dialog.CloseWindow();
}

TEST_F(DesktopTest, MessageBoxIsCentredOnItsWindowAndWideEnoughForItsCaption)
{
    frame().move(0, 0);
    pump_for(20);
    QRect box_geometry;
    QWidget* box_parent = nullptr;
    later(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        box_geometry = box->geometry();
        box_parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    services().boxes->show("Skyvane - Control QV Camera", "OK", BoxButtons::Ok);
    ASSERT_FALSE(box_geometry.isNull());
    EXPECT_EQ(box_parent, &frame());
    EXPECT_LE(std::abs(box_geometry.center().x() - frame().geometry().center().x()), 2);
    EXPECT_LE(std::abs(box_geometry.center().y() - frame().geometry().center().y()), 2);
    QFont bold = frame().font();
    bold.setBold(true);
    EXPECT_GE(box_geometry.width(), QFontMetrics(bold).horizontalAdvance("Skyvane - Control QV Camera") + 100);
}

TEST_F(DesktopTest, WindowsOpenWhollyOnTheScreen)
{
    const QRect area = frame().screen()->availableGeometry();
    // A window larger than the screen is made smaller; one that fits is centred on its owner.
    QWidget big;
    big.resize(area.width() + 300, area.height() + 300);
    place_on_screen(&big, &frame());
    EXPECT_TRUE(area.contains(QRect(big.pos(), big.size())));
    QWidget small;
    small.resize(200, 100);
    place_on_screen(&small, &frame());
    EXPECT_TRUE(area.contains(QRect(small.pos(), small.size())));

    // The help window too.
    const QString index = QString::fromStdString(root_) + "/index.html";
    QFile f(index);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>Contents</body></html>");
    f.close();
    ASSERT_TRUE(services().desktop->show_help(index.toStdString()));
    QTextBrowser* help = backend_->desktop.help_window();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(area.contains(help->frameGeometry())) << help->frameGeometry().x() << "," << help->frameGeometry().y();
}

TEST_F(DesktopTest, StatusBarShowsTheSampleUnderThePointer)
{
    dispatch_command(cmd::CmColPal);   // the first refresh: a bitmap to point at
    pump_for(20);
    auto* readout = frame().statusBar()->findChild<QLabel*>("pointer_readout");
    ASSERT_NE(readout, nullptr);
    QWidget* viewport = frame().client()->viewport();
    auto move = [viewport](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    move({10, 20});
    EXPECT_TRUE(readout->text().startsWith("X 10  Y 20  Value ")) << readout->text().toStdString();
    dispatch_command(cmd::CmBig);   // enlarged by half: window 300, 300 is sample 200, 200
    move({300, 300});
    EXPECT_TRUE(readout->text().startsWith("X 200  Y 200  Value ")) << readout->text().toStdString();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &leave);
    EXPECT_EQ(readout->text(), "");
}
