/*
 * Turns each dialog's control list into a Qt window and carries events both ways. QtDialogHost
 * creates a DialogWindow, records it in opened_ and calls the dialog's SetupWindow; a modal one is
 * then run in a nested loop and deleted, while a modeless one is shown and lives on. DialogWindow
 * builds one widget per control, copies each ControlState into its widget through sync, and places
 * the widgets by pixels or in a flow. Clicks, scroll actions, typing and commits go to the
 * dialog's user_* calls; the dialog answers through View, which calls sync_control, sync_caption,
 * end and remove. Once remove clears dialog_, every forwarding method does nothing.
 */
#include "qt_dialog_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "dialog_layout.h"
#include "group_frame.h"
#include "qt_painter.h"
#include "shifted_painter.h"
#include "window_placement.h"

namespace {
QString qstr(const std::string& s) { return QString::fromStdString(s); }

// Static texts show '&' as the underline of the next letter and "&&" as '&'; a QLabel without a
// buddy shows them literally, so the markers are removed.
QString without_mnemonics(const std::string& text)
{
    // '&' before a letter is dropped and "&&" becomes one '&': "Save && &Quit" gives "Save &
    // Quit", and a trailing lone '&' disappears.
    QString out;
    const QString s = qstr(text);
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&')
                out += '&';
            // Skips past the '&'; the character after it is kept unless it is the second '&' of a
            // pair, which was already emitted.
            ++i;
            if (i < s.size() && s[i] != '&')
                out += s[i];
            continue;
        }
        out += s[i];
    }
    return out;
}

QString to_widget_lines(const std::string& text)
{
    // The Qt edit widgets use bare '\n'; crlf_ remembers which fields must get CR LF back when
    // their text is reported.
    QString s = qstr(text);
    s.replace("\r\n", "\n");
    return s;
}

bool is_button(ControlKind kind) { return kind == ControlKind::Button || kind == ControlKind::DefaultButton; }

bool is_enter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Both the main Return key and the keypad's Enter count.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The room the text of WIDGET needs within RECT.
TextRoom text_room(ControlKind kind, const QWidget* widget, const QRect& rect)
{
    // Kinds not listed keep TextRoom's defaults.
    TextRoom room;
    const QFontMetrics metrics = widget->fontMetrics();
    switch (kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton:
        // A button needs its text's width plus a 12-pixel margin for its frame.
        room.width = metrics.horizontalAdvance(static_cast<const QPushButton*>(widget)->text()) + 12;
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        // The size hint includes the check mark or radio circle beside the text.
        room.width = widget->sizeHint().width();
        break;
    case ControlKind::Static: {
        const auto* label = static_cast<const QLabel*>(widget);
        const QString text = label->text();
        // A label whose box is shorter than two lines and whose text has no line break is measured
        // as one line.
        if (rect.height() < 2 * metrics.lineSpacing() && !text.contains('\n')) {
            room.width = metrics.horizontalAdvance(text) + 2;   // a one-line label stays on one line
        } else {
            // A wrapping label only needs its longest word to fit; height_for then lets the placer
            // ask how tall the label becomes at a given width.
            for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                room.width = std::max(room.width, metrics.horizontalAdvance(word) + 2);
            room.height_for = [label](int width) { return label->heightForWidth(width); };
        }
        break;
    }
    case ControlKind::GroupBox:
        // A group box needs room for its title and is marked as a container of the controls inside
        // it.
        room.width = static_cast<const GroupFrame*>(widget)->title_width();
        room.container = true;
        break;
    case ControlKind::PaintArea:
        room.container = true;
        break;
    default:
        break;
    }
    return room;
}

// The width a window needs for its caption in the title bar, beside the window manager's icon
// and buttons.
int caption_width(const QWidget* window, const QString& caption)
{
    // The title font is taken as 1.3 times the dialog font, in bold: pixel size 11 becomes 11 * 13
    // / 10 = 14. The 120 pixels leave room for the window manager's icon and buttons.
    QFont title = window->font();
    if (title.pixelSize() > 0)
        title.setPixelSize(title.pixelSize() * 13 / 10);
    else
        title.setPointSizeF(title.pointSizeF() * 1.3);
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(caption) + 120;
}

// The view the dialog talks to; it forwards to the window.
class View : public DialogView {
public:
    // Holds a reference to its window; it is owned by that window through view_ and dies with it.
    explicit View(DialogWindow& window) : window_(window) {}
    void control_changed(int id) override { window_.sync_control(id); }
    void caption_changed() override { window_.sync_caption(); }
    void invalidate() override { window_.update(); }
    void end_modal(int result) override { window_.end(result); }
    void destroy(int result) override { window_.remove(result); }
    void raise() override
    {
        window_.show();
        window_.raise();
        window_.activateWindow();
    }

private:
    DialogWindow& window_;
};
}

// ---- the host ----

QWidget* QtDialogHost::owner() const
{
    // A new modal dialog opened while another is open belongs to the one on top, so it stacks
    // above it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return parent_.data();
}

QDialog* QtDialogHost::last_open() const
{
    // Walks newest first, skipping windows already deleted (their QPointer reads null) and hidden
    // ones.
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
        if (*it && (*it)->isVisible())
            return it->data();
    return nullptr;
}

int QtDialogHost::run_modal(Dialog& dialog)
{
    // The window's constructor attaches the dialog, so SetupWindow already talks to the window and
    // may even end it, in which case run returns at once.
    auto* window = new DialogWindow(dialog, true, owner());
    opened_.push_back(window);
    dialog.SetupWindow();
    const int result = window->run();
    // dialog() is still set unless the dialog removed itself during the run; in that case it is
    // detached here, before the window is deleted.
    if (window->dialog())
        dialog.detach();
    delete window;
    // Drops every entry whose window is gone, including the one just deleted.
    std::erase_if(opened_, [](const QPointer<QDialog>& p) { return p.isNull(); });
    return result;
}

void QtDialogHost::create_modeless(Dialog& dialog)
{
    // Modeless windows belong to parent_, never to a modal window that happens to be open.
    auto* window = new DialogWindow(dialog, false, parent_.data());
    std::erase_if(opened_, [](const QPointer<QDialog>& p) { return p.isNull(); });
    opened_.push_back(window);
    dialog.SetupWindow();
    // If SetupWindow already removed the dialog, dialog() is null and the window, scheduled for
    // deletion by remove, is never shown.
    if (window->dialog())
        window->show();
}

// ---- the window ----

DialogWindow::DialogWindow(Dialog& dialog, bool modal, QWidget* parent)
    : QDialog(parent), dialog_(&dialog), view_(std::make_unique<View>(*this)), modal_(modal)
{
    // Object names "dialog_RESOURCE", and "control_ID" for the controls, let a window and its
    // widgets be found by name.
    setObjectName(QString("dialog_%1").arg(dialog.resource()));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(modal);
    // The dialog layouts are in pixels for an 8-point dialog font.
    QFont f = font();
    // The 11-pixel size is set as pixels, not points, so the dialog layouts keep their pixel
    // measurements whatever the screen's resolution.
    f.setPixelSize(11);
    setFont(f);
    build();
    sync_caption();
    // Attaching comes last: View's callbacks index widgets_ by control, so the widgets must exist
    // before the dialog can call them.
    dialog.attach(view_.get(), modal);
}

DialogWindow::~DialogWindow()
{
    // Qt is removing a window the dialog still thinks it has (the program is ending).
    if (dialog_)
        dialog_->detach();
}

QWidget* DialogWindow::control_widget(int id) const
{
    // The first control with that id wins; once the dialog is removed, or for an unknown id, the
    // result is nullptr.
    if (!dialog_)
        return nullptr;
    const auto& controls = dialog_->controls();
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].def.id == id)
            return widgets_[i];
    return nullptr;
}

void DialogWindow::build()
{
    const auto& controls = dialog_->controls();
    // widgets_, crlf_ and thumb_released_ run in parallel with the dialog's controls, one slot
    // each.
    widgets_.resize(controls.size(), nullptr);
    crlf_.resize(controls.size(), false);
    thumb_released_.resize(controls.size(), false);
    bool sized = false;
    for (size_t i = 0; i < controls.size(); ++i) {
        widgets_[i] = make_widget(i);
        const auto& def = controls[i].def;
        // A single control with a width or height puts the whole dialog into pixel placement.
        if (def.w > 0 || def.h > 0)
            sized = true;
    }
    // Texts are set before placing, because text_room measures the labels' and buttons' actual
    // texts.
    for (size_t i = 0; i < controls.size(); ++i)
        sync(i);
    if (sized)
        place_by_pixels();
    else
        place_by_flow();
    // Frames and drawing regions lie behind the controls drawn over them.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].def.kind == ControlKind::GroupBox || controls[i].def.kind == ControlKind::PaintArea)
            widgets_[i]->lower();
}

// Controls at the dialog's pixel positions; where a text needs more room than its place, the
// dialog grows rather than cutting it.
void DialogWindow::place_by_pixels()
{
    // One rectangle and one TextRoom per control, in control order, so index i matches
    // widgets_[i].
    const auto& controls = dialog_->controls();
    std::vector<QRect> rects;
    std::vector<TextRoom> room;
    int right = 0, bottom = 0;
    for (size_t i = 0; i < controls.size(); ++i) {
        const auto& def = controls[i].def;
        rects.emplace_back(def.x, def.y, def.w, def.h);
        room.push_back(text_room(def.kind, widgets_[i], rects.back()));
        right = std::max(right, def.x + def.w);
        bottom = std::max(bottom, def.y + def.h);
    }
    // Without a declared size, the window is the controls' extent plus an 8-pixel margin: controls
    // reaching 200 across and 150 down give 208 by 158.
    const QSize declared(dialog_->width() > 0 ? dialog_->width() : right + 8,
                         dialog_->height() > 0 ? dialog_->height() : bottom + 8);
    // May move and grow the rectangles and the window size, and records the shifts in strips_,
    // which paintEvent hands to ShiftedPainter for the dialog's own drawing.
    const QSize size = make_room_for_texts(rects, room, declared, strips_);
    for (size_t i = 0; i < controls.size(); ++i)
        widgets_[i]->setGeometry(rects[i]);
    // A fixed size also marks the window as pixel-placed for fit_caption, which tests minimum
    // against maximum width.
    setFixedSize(size);
}

// A window narrower than its caption grows; its controls keep to the middle.
void DialogWindow::fit_caption()
{
    // Only fixed-size windows are widened; flow-placed windows are left as they are.
    if (!dialog_ || minimumWidth() != maximumWidth())
        return;
    const int needed = caption_width(this, windowTitle());
    if (needed <= width())
        return;
    // Half the shortfall goes to each side: width 300 and needed 360 give a shift of 30 and a
    // window 360 wide.
    const int shift = (needed - width()) / 2;
    for (QWidget* w : widgets_)
        w->move(w->x() + shift, w->y());
    // The shift is recorded in strips_ as well, for the dialog's own painting.
    strips_.columns.emplace_back(0, shift);
    setFixedSize(needed, height());
}

// Controls without sizes: one column, with runs of buttons side by side.
void DialogWindow::place_by_flow()
{
    const auto& controls = dialog_->controls();
    // The layout is installed on this window and owns the rows added to it.
    auto* column = new QVBoxLayout(this);
    QHBoxLayout* buttons = nullptr;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (is_button(controls[i].def.kind)) {
            // A button after a non-button starts a new row; consecutive buttons share it.
            if (!buttons) {
                buttons = new QHBoxLayout;
                column->addLayout(buttons);
            }
            buttons->addWidget(widgets_[i]);
        } else {
            // Any other control ends the current run of buttons.
            buttons = nullptr;
            column->addWidget(widgets_[i]);
        }
    }
    // Both a width and a height must be declared before the window is resized.
    if (dialog_->width() > 0 && dialog_->height() > 0)
        resize(dialog_->width(), dialog_->height());
}

QWidget* DialogWindow::make_widget(size_t index)
{
    const ControlState& c = dialog_->controls()[index];
    QWidget* w = nullptr;
    switch (c.def.kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
        auto* b = new QPushButton(this);
        // With autoDefault off, only the DefaultButton control acts as the default button.
        b->setAutoDefault(false);
        b->setDefault(c.def.kind == ControlKind::DefaultButton);
        // Each lambda captures the control's index, which stays valid because widgets_ keeps the
        // dialog's order.
        connect(b, &QPushButton::clicked, this, [this, index] { clicked(index); });
        w = b;
        break;
    }
    case ControlKind::CheckBox: {
        auto* b = new QCheckBox(this);
        connect(b, &QCheckBox::clicked, this, [this, index] { clicked(index); });
        w = b;
        break;
    }
    case ControlKind::RadioButton: {
        // The dialog keeps its groups exclusive itself; Qt's own exclusivity would refuse to
        // clear a checked button when the program asks for it.
        auto* b = new QRadioButton(this);
        b->setAutoExclusive(false);
        connect(b, &QRadioButton::clicked, this, [this, index] { clicked(index); });
        w = b;
        break;
    }
    case ControlKind::Edit: {
        auto* e = new QLineEdit(this);
        connect(e, &QLineEdit::textEdited, this, [this, index](const QString& t) { typed(index, t.toStdString()); });
        // Leaving the field applies a typed number; Enter does too, and stays in the dialog.
        connect(e, &QLineEdit::editingFinished, this, [this, index] { committed(index); });
        // Only number fields get the filter through which Enter commits them.
        if (dialog_->is_spin_field(c.def.id))
            e->installEventFilter(this);
        w = e;
        break;
    }
    case ControlKind::MultiLineEdit: {
        auto* e = new QPlainTextEdit(this);
        // setPlainText from sync emits no textChanged while the widget's signals are blocked, and
        // syncing_ stops any that get through; a script's setPlainText is not blocked, so it
        // reaches the dialog here.
        connect(e, &QPlainTextEdit::textChanged, this, [this, index, e] {
            if (syncing_)
                return;
            QString t = e->toPlainText();
            // The widget's '\n' go back to CR LF for a field that came with them.
            if (crlf_[index])
                t.replace("\n", "\r\n");
            typed(index, t.toStdString());
        });
        w = e;
        break;
    }
    case ControlKind::HScroll:
    case ControlKind::VScroll: {
        auto* bar = new QScrollBar(c.def.kind == ControlKind::HScroll ? Qt::Horizontal : Qt::Vertical, this);
        // The filter turns mouse presses and releases on the bar into Press, EndScroll and Release
        // notifications.
        bar->installEventFilter(this);
        connect(bar, &QScrollBar::actionTriggered, this, [this, index, bar](int action) {
            // After the dialog removes itself, no action is reported.
            const ControlState* state = dialog_ ? &dialog_->controls()[index] : nullptr;
            if (!state)
                return;
            ScrollCode code;
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; break;
            case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; break;
            case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; break;
            case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; break;
            case QAbstractSlider::SliderMove:
                // Dragging is reported by sliderMoved; a wheel turn counts as line steps.
                if (bar->isSliderDown() || bar->sliderPosition() == state->pos)
                    return;
                // A wheel step compares the bar with the dialog's position: bar at 4 with pos 5
                // gives LineUp.
                code = bar->sliderPosition() < state->pos ? ScrollCode::LineUp : ScrollCode::LineDown;
                break;
            default:
                // Actions with no scroll code, such as jumps to either end, are refused by putting
                // the bar back where the dialog has it.
                bar->setSliderPosition(state->pos);
                return;
            }
            // The dialog is given its own current position, not the bar's.
            scrolled(index, code, state->pos);
            // The bar moves only when the dialog sets the new position.
            if (dialog_)
                bar->setSliderPosition(dialog_->controls()[index].pos);
        });
        connect(bar, &QScrollBar::sliderMoved, this, [this, index](int value) { scrolled(index, ScrollCode::ThumbTrack, value); });
        // The mark tells eventFilter that EndScroll has already been sent for this release.
        connect(bar, &QScrollBar::sliderReleased, this, [this, index, bar] {
            thumb_released_[index] = true;
            const int value = bar->sliderPosition();
            // ThumbPosition comes before EndScroll, both with the place where the thumb was let
            // go.
            scrolled(index, ScrollCode::ThumbPosition, value);
            scrolled(index, ScrollCode::EndScroll, value);
            if (dialog_) {
                // The bar is put where the dialog decided without emitting its signals, so no
                // further action is reported.
                QSignalBlocker block(bar);
                bar->setValue(dialog_->controls()[index].pos);
            }
        });
        w = bar;
        break;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);   // the dialog's own texts mark the scale
        w = bar;
        break;
    }
    case ControlKind::Static: {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        // Labels wrap and hug the top left of their box.
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = label;
        break;
    }
    case ControlKind::GroupBox:
        w = new GroupFrame(this);
        break;
    case ControlKind::PaintArea:
        w = new QWidget(this);
        // The paint area only holds a place; the dialog draws on the window itself in paintEvent,
        // and clicks fall through to the window.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    }
    // Controls with id -1 get no object name.
    if (c.def.id != -1)
        w->setObjectName(QString("control_%1").arg(c.def.id));
    // The initial text decides whether a multi-line field uses CR LF; sync can only switch this
    // on, never off.
    crlf_[index] = c.text.find("\r\n") != std::string::npos;
    return w;
}

void DialogWindow::sync_control(int id)
{
    if (!dialog_)
        return;
    const auto& controls = dialog_->controls();
    // There is no early exit: every control with that id is synced.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].def.id == id) {
            sync(i);
            // A modeless window (the progress bar of a filter) is repainted at once: the
            // operation that moves it may not return to the event loop until it is done. Changes
            // made by the dialog's own paint are drawn by that paint.
            if (!isModal() && isVisible() && !painting_)
                widgets_[i]->repaint();
        }
}

void DialogWindow::sync(size_t index)
{
    const ControlState& c = dialog_->controls()[index];
    QWidget* w = widgets_[index];
    // Blocking the widget's signals and setting syncing_ keep changes made here from being
    // reported back to the dialog.
    QSignalBlocker block(w);
    syncing_ = true;
    switch (c.def.kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton:
        static_cast<QPushButton*>(w)->setText(qstr(c.text));
        break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton: {
        auto* b = static_cast<QAbstractButton*>(w);
        b->setText(qstr(c.text));
        b->setChecked(c.checked != 0);
        break;
    }
    case ControlKind::Edit: {
        auto* e = static_cast<QLineEdit*>(w);
        // Equal text is not set again, so a sync while the user types leaves the field untouched.
        if (e->text() != qstr(c.text))
            e->setText(qstr(c.text));
        break;
    }
    case ControlKind::MultiLineEdit: {
        auto* e = static_cast<QPlainTextEdit*>(w);
        if (c.text.find("\r\n") != std::string::npos)
            crlf_[index] = true;
        const QString t = to_widget_lines(c.text);
        if (e->toPlainText() != t)
            e->setPlainText(t);
        break;
    }
    case ControlKind::HScroll:
    case ControlKind::VScroll: {
        auto* bar = static_cast<QScrollBar*>(w);
        // max keeps the range valid: min 10 with max 5 gives 10 to 10, and the page step is at
        // least 1.
        bar->setRange(c.min, std::max(c.min, c.max));
        bar->setPageStep(std::max(1, c.page));
        bar->setSingleStep(1);
        bar->setValue(c.pos);
        break;
    }
    case ControlKind::ProgressBar: {
        auto* bar = static_cast<QProgressBar*>(w);
        bar->setRange(c.min, std::max(c.min, c.max));
        bar->setValue(c.pos);
        break;
    }
    case ControlKind::Static:
        static_cast<QLabel*>(w)->setText(without_mnemonics(c.text));
        break;
    case ControlKind::GroupBox:
        static_cast<GroupFrame*>(w)->set_title(without_mnemonics(c.text));
        break;
    case ControlKind::PaintArea:
        break;
    }
    // Enabled and visible state is applied to every kind, after the kind's own properties.
    w->setEnabled(c.enabled);
    w->setVisible(c.visible);
    syncing_ = false;
}

void DialogWindow::sync_caption()
{
    if (!dialog_)
        return;
    setWindowTitle(qstr(dialog_->caption()));
    fit_caption();
}

int DialogWindow::run()
{
    // If end ran during SetupWindow, ended_ is set and exec is skipped; otherwise the result
    // starts as IDCANCEL until end stores another.
    if (!ended_) {
        result_ = IDCANCEL;
        exec();
    }
    return result_;
}

void DialogWindow::end(int result)
{
    result_ = result;
    ended_ = true;
    // done closes the window and ends exec's loop; the hook runs after that.
    done(result);
    if (closed_hook_)
        closed_hook_(result);
}

void DialogWindow::remove(int result)
{
    // Clearing dialog_ first stops the destructor and every forwarding method from touching the
    // dialog again.
    dialog_ = nullptr;
    // A modal window only ends its loop; run_modal deletes it afterwards.
    if (modal_) {
        end(result);
        return;
    }
    hide();
    // deleteLater waits until control returns to the event loop, so a handler that called remove
    // can still return through this window.
    deleteLater();
    if (closed_hook_)
        closed_hook_(result);
}

void DialogWindow::reject()
{
    // Escape and the close box only tell the dialog; the window closes only when the dialog calls
    // end or remove.
    if (dialog_)
        dialog_->user_closed();
}

void DialogWindow::clicked(size_t index)
{
    if (!dialog_)
        return;
    // user_clicked can end or remove the window, so self and dialog_ are checked before the widget
    // is synced again.
    QPointer<DialogWindow> self(this);
    const int id = dialog_->controls()[index].def.id;
    dialog_->user_clicked(id);
    // The widget toggled itself; show what the dialog made of the click.
    if (self && dialog_)
        sync(index);
}

void DialogWindow::scrolled(size_t index, ScrollCode code, int pos)
{
    if (dialog_)
        dialog_->user_scrolled(dialog_->controls()[index].def.id, code, pos);
}

void DialogWindow::typed(size_t index, const std::string& text)
{
    if (dialog_)
        dialog_->user_typed(dialog_->controls()[index].def.id, text);
}

void DialogWindow::committed(size_t index)
{
    if (dialog_)
        dialog_->user_committed(dialog_->controls()[index].def.id);
}

// The first time it shows, the window is placed over its owner and wholly on the screen.
void DialogWindow::showEvent(QShowEvent* event)
{
    // Only the first show started by the program places the window; later shows keep where the
    // user put it.
    if (!event->spontaneous() && !placed_) {
        placed_ = true;
        place_on_screen(this, parentWidget());
    }
    QDialog::showEvent(event);
}

void DialogWindow::paintEvent(QPaintEvent* event)
{
    // The base class paints first; the dialog's drawing then goes onto the window beneath its
    // child widgets.
    QDialog::paintEvent(event);
    if (!dialog_)
        return;
    QPainter painter(this);
    QtPainter adapter(painter);
    ShiftedPainter shifted(adapter, strips_);
    // painting_ makes sync_control skip its immediate repaint for changes made during this paint.
    painting_ = true;
    // ShiftedPainter is used only when controls were moved, that is, when strips_ holds shifts.
    dialog_->Paint(strips_.empty() ? static_cast<Painter&>(adapter) : shifted);
    painting_ = false;
}

// Scroll bars report pressing and letting go of the mouse (press-and-hold arrows), around what
// the bar itself makes of the press.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a number field applies the number; it does not press the default button.
    if (is_enter(event) && qobject_cast<QLineEdit*>(watched)) {
        // The key is consumed even when the field is not one of this window's widgets.
        auto it = std::find(widgets_.begin(), widgets_.end(), watched);
        if (it != widgets_.end())
            committed(static_cast<size_t>(it - widgets_.begin()));
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    // Only the left button on one of this window's widgets is handled, and only while the dialog
    // is attached.
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !dialog_)
        return QDialog::eventFilter(watched, event);
    auto it = std::find(widgets_.begin(), widgets_.end(), watched);
    if (it == widgets_.end())
        return QDialog::eventFilter(watched, event);
    const size_t index = static_cast<size_t>(it - widgets_.begin());
    QPointer<DialogWindow> self(this);
    if (event->type() == QEvent::MouseButtonPress) {
        thumb_released_[index] = false;
        scrolled(index, ScrollCode::Press, dialog_->controls()[index].pos);
        // Returning false lets the bar handle the press itself after the dialog has heard of it.
        return false;
    }
    QPointer<QObject> bar(watched);
    // The release is delivered by hand, so the bar's sliderReleased, which sends ThumbPosition and
    // EndScroll, runs before Release; returning true keeps the bar from receiving it again.
    bar->event(event);   // the bar handles the release first (thumb position, end of drag)
    if (!self || !dialog_)
        return true;
    // Clicks on arrows or the trough release no thumb, so EndScroll is sent here; every release
    // then ends with Release.
    if (!thumb_released_[index])
        scrolled(index, ScrollCode::EndScroll, dialog_->controls()[index].pos);
    if (self && dialog_)
        scrolled(index, ScrollCode::Release, dialog_->controls()[index].pos);
    return true;
}

// ---- script lines ----

int DialogWindow::index_of(int id) const
{
    // The first control with the id gives its position in control order; no match, or no dialog,
    // gives -1.
    if (!dialog_)
        return -1;
    const auto& controls = dialog_->controls();
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].def.id == id)
            return static_cast<int>(i);
    return -1;
}

void DialogWindow::script_press(int id)
{
    const int index = index_of(id);
    if (index < 0)
        return;
    // click() emits clicked, so the press takes the same path as a mouse click, toggling included.
    if (auto* button = qobject_cast<QAbstractButton*>(widgets_[index]))
        button->click();
    else
        dialog_->user_clicked(id);   // a control without a widget action of its own
}

void DialogWindow::script_scroll(int id, ScrollCode code, int pos)
{
    const int index = index_of(id);
    if (index < 0)
        return;
    auto* bar = qobject_cast<QScrollBar*>(widgets_[index]);
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (code) {
    case ScrollCode::LineUp: action = QAbstractSlider::SliderSingleStepSub; break;
    case ScrollCode::LineDown: action = QAbstractSlider::SliderSingleStepAdd; break;
    case ScrollCode::PageUp: action = QAbstractSlider::SliderPageStepSub; break;
    case ScrollCode::PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
    default: break;
    }
    // Line and page steps go through triggerAction, so actionTriggered reports them as the mouse
    // would; other codes reach the dialog directly with the given position.
    if (bar && action != QAbstractSlider::SliderNoAction)
        bar->triggerAction(action);
    else
        scrolled(static_cast<size_t>(index), code, pos);   // thumb and end notifications as they are
}

void DialogWindow::script_type(int id, const std::string& text)
{
    const int index = index_of(id);
    if (index < 0)
        return;
    const QString t = qstr(text);
    if (auto* edit = qobject_cast<QLineEdit*>(widgets_[index])) {
        edit->setText(t);
        // setText emits no textEdited, so it is emitted by hand to report the typing.
        emit edit->textEdited(t);
        if (dialog_ && dialog_->is_spin_field(id)) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // A synthetic Return reaches eventFilter, which commits the number field.
            QApplication::sendEvent(edit, &enter);
        }
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widgets_[index])) {
        // setPlainText emits textChanged, which reports the text through the widget's lambda.
        multi->setPlainText(to_widget_lines(text));
    } else {
        dialog_->user_typed(id, text);
    }
}

// Check boxes and radio buttons read "1" or "0", bars their value, and edits their text; an
// unknown id gives an empty string.
std::string DialogWindow::script_field(int id) const
{
    const int index = index_of(id);
    if (index < 0)
        return {};
    const QWidget* w = widgets_[index];
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text().toStdString();
    if (auto* multi = qobject_cast<const QPlainTextEdit*>(w)) {
        QString t = multi->toPlainText();
        // Line ends are written back as CR LF for fields that came with them.
        if (crlf_[index])
            t.replace("\n", "\r\n");
        return t.toStdString();
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return static_cast<const QAbstractButton*>(w)->isChecked() ? "1" : "0";
    if (auto* bar = qobject_cast<const QScrollBar*>(w))
        return std::to_string(bar->value());
    if (auto* bar = qobject_cast<const QProgressBar*>(w))
        return std::to_string(bar->value());
    return dialog_->controls()[index].text;   // labels and buttons: the text as the dialog wrote it
}
