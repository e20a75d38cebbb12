/*
 * Keeps the state of a dialog's controls and forwards changes to the attached view, if any. The
 * backend reports the user's actions through the user_ methods, which first apply any typed spin
 * value still pending, then run the handler registered for the control or fall back to closing on
 * OK or Cancel. A modal dialog leaves through its view's nested loop; a modeless one destroys its
 * view and then runs Destroyed.
 */
#include "dialog.h"

#include <algorithm>

#include "desktop.h"
#include "services.h"
#include "typed_number.h"

// text is copied before def is moved, since the moved-from spec may no longer hold it.
Dialog::Dialog(int resource, std::string caption, int width, int height, std::vector<ControlSpec> controls)
    : resource_(resource), caption_(std::move(caption)), width_(width), height_(height)
{
    // controls_ grows only here, so pointers returned by find stay valid.
    controls_.reserve(controls.size());
    for (auto& definition : controls) {
        ControlState state;
        state.text = definition.text;
        state.def = std::move(definition);
        controls_.push_back(std::move(state));
    }
}

Dialog::~Dialog()
{
    // view_ is cleared before destroy so calls made during it see no view; Destroyed is not run
    // here.
    if (view_) {
        DialogView* view = view_;
        view_ = nullptr;
        view->destroy(IDCANCEL);
    }
}

int Dialog::Execute()
{
    return services().dialogs->run_modal(*this);
}

void Dialog::Create()
{
    services().dialogs->create_modeless(*this);
}

void Dialog::Raise()
{
    if (view_)
        view_->raise();
}

void Dialog::CloseWindow(int result)
{
    if (!view_)
        return;
    DialogView* view = view_;
    // A modal view only ends its loop and view_ is left set here; a modeless one is cleared before
    // destroy, and Destroyed runs last.
    if (modal_) {
        view->end_modal(result);
    } else {
        view_ = nullptr;
        view->destroy(result);
        Destroyed();
    }
}

ControlState* Dialog::find(int id)
{
    for (auto& c : controls_)
        if (c.def.id == id)
            return &c;
    return nullptr;
}

const ControlState* Dialog::control(int id) const
{
    for (auto& c : controls_)
        if (c.def.id == id)
            return &c;
    return nullptr;
}

bool Dialog::has_control(int id) const { return control(id) != nullptr; }

void Dialog::changed(int id)
{
    if (view_)
        view_->control_changed(id);
}

// A spin field being typed into keeps the user's text until it is applied.
void Dialog::SetText(int id, const std::string& text)
{
    if (typing_.count(id))
        return;
    if (auto* c = find(id); c && c->text != text) {
        c->text = text;
        changed(id);
    }
}

std::string Dialog::GetText(int id) const
{
    const auto* c = control(id);
    return c ? c->text : std::string();
}

void Dialog::SetCheck(int id, int checked)
{
    auto* c = find(id);
    if (!c || c->checked == checked)
        return;
    c->checked = checked;
    changed(id);
    // A checked radio button clears the others of its group.
    if (checked && c->def.kind == ControlKind::RadioButton) {
        const int group = c->def.group;
        for (auto& other : controls_)
            if (&other != c && other.def.kind == ControlKind::RadioButton && other.def.group == group && other.checked) {
                other.checked = 0;
                changed(other.def.id);
            }
    }
}

int Dialog::GetCheck(int id) const
{
    const auto* c = control(id);
    return c ? c->checked : 0;
}

void Dialog::SetScrollRange(int id, int min, int max, int page)
{
    if (auto* c = find(id)) {
        c->min = min;
        c->max = max;
        c->page = page;
        // The position is pulled into the new range: min 0, max 10 and pos 15 leave 10. The view
        // is notified even when nothing changed.
        if (c->pos < min) c->pos = min;
        if (c->pos > max) c->pos = max;
        changed(id);
    }
}

void Dialog::SetScrollPos(int id, int pos)
{
    if (auto* c = find(id)) {
        // When min exceeds max the position ends at max.
        if (pos < c->min) pos = c->min;
        if (pos > c->max) pos = c->max;
        if (c->pos != pos) {
            c->pos = pos;
            changed(id);
        }
    }
}

int Dialog::GetScrollPos(int id) const
{
    const auto* c = control(id);
    return c ? c->pos : 0;
}

void Dialog::EnableControl(int id, bool enabled)
{
    if (auto* c = find(id); c && c->enabled != enabled) {
        c->enabled = enabled;
        changed(id);
    }
}

void Dialog::ShowControl(int id, bool visible)
{
    if (auto* c = find(id); c && c->visible != visible) {
        c->visible = visible;
        changed(id);
    }
}

void Dialog::SetCaption(const std::string& caption)
{
    caption_ = caption;
    if (view_)
        view_->caption_changed();
}

void Dialog::Invalidate()
{
    if (view_)
        view_->invalidate();
}

void Dialog::on_click(int id, std::function<void()> handler) { clicks_[id] = std::move(handler); }
void Dialog::on_scroll(int id, std::function<void(ScrollCode, int)> handler) { scrolls_[id] = std::move(handler); }
void Dialog::on_change(int id, std::function<void()> handler) { changes_[id] = std::move(handler); }
void Dialog::bind_spin_field(int field, SpinField spin) { spins_[field] = std::move(spin); }

// Any other action of the user applies what was typed first, as leaving the field would.
void Dialog::commit_typed_values()
{
    // Each field leaves typing_ before it is applied, because SetText ignores a field still listed
    // there and apply would not show the value.
    while (!typing_.empty()) {
        const int field = *typing_.begin();
        typing_.erase(typing_.begin());
        apply_typed_value(field);
    }
}

void Dialog::apply_typed_value(int field)
{
    // A copy, so handlers that rebind the field during apply do not pull it from under this call;
    // only bound fields enter typing_, so at finds it.
    const SpinField spin = spins_.at(field);
    const std::optional<int64_t> typed = parse_typed_number(GetText(field), spin.decimals);
    // Text that does not parse beeps and re-applies the current value, showing it again.
    if (!typed) {
        services().desktop->beep();
        spin.apply(spin.value());
        return;
    }
    const int64_t low = spin.low(), high = spin.high();
    // max(low, high) keeps clamp's bounds in order; with low 0 and high 100, a typed 150 becomes
    // 100 with a beep.
    const int64_t value = std::clamp<int64_t>(*typed, low, std::max(low, high));
    if (value != *typed)
        services().desktop->beep();
    spin.apply(static_cast<int>(value));
}

void Dialog::user_clicked(int id)
{
    commit_typed_values();
    auto* c = find(id);
    // A disabled control ignores the click; an id with no control still reaches its handler.
    if (c && !c->enabled)
        return;
    // The check changes before the handler runs, so the handler reads the new state.
    if (c && c->def.kind == ControlKind::CheckBox)
        SetCheck(id, c->checked ? 0 : 1);
    else if (c && c->def.kind == ControlKind::RadioButton)
        SetCheck(id, 1);
    if (auto it = clicks_.find(id); it != clicks_.end()) {
        // The handler is copied so it stays alive if the call re-registers it; a registered
        // handler replaces the default OK and Cancel handling.
        auto handler = it->second;
        handler();
        return;
    }
    if (id == IDOK) {
        // OK closes only when CanClose agrees.
        if (CanClose())
            CloseWindow(IDOK);
    } else if (id == IDCANCEL) {
        CloseWindow(IDCANCEL);
    }
}

void Dialog::user_scrolled(int id, ScrollCode code, int pos)
{
    commit_typed_values();
    if (auto it = scrolls_.find(id); it != scrolls_.end()) {
        auto handler = it->second;
        handler(code, pos);
    }
}

void Dialog::user_typed(int id, const std::string& text)
{
    auto* c = find(id);
    if (!c || c->text == text)
        return;
    c->text = text;
    // Only spin fields wait for a commit; other edits are just stored.
    if (spins_.count(id))
        typing_.insert(id);
    if (auto it = changes_.find(id); it != changes_.end()) {
        auto handler = it->second;
        handler();
    }
}

void Dialog::user_committed(int id)
{
    // Applies only when the field had pending text.
    if (typing_.erase(id))
        apply_typed_value(id);
}

void Dialog::user_closed()
{
    // The close box goes through a Cancel handler when one is registered.
    if (auto it = clicks_.find(IDCANCEL); it != clicks_.end()) {
        auto handler = it->second;
        handler();
        return;
    }
    CloseWindow(IDCANCEL);
}

void Dialog::attach(DialogView* view, bool modal)
{
    view_ = view;
    modal_ = modal;
}

void Dialog::detach()
{
    // view_ is cleared before the view hears of it.
    DialogView* view = view_;
    view_ = nullptr;
    if (view)
        view->detached();
}
