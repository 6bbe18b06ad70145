/*
 * Tracks which control each pointer holds and turns releases into clicks or axis releases. A press
 * stores its control under the pointer's id; the matching release removes that entry and acts on
 * it. The focus is derived from these entries, so each change to them is followed by refreshFocus.
 */
#include "frontend/pointer.h"

#include "platform/scene/game_object.h"
#include "platform/ui/axis_button.h"
#include "platform/ui/button.h"

namespace digsite {

namespace {

GameObject* controlObject(const UiElement* e) {
    if (!e) return nullptr;
    if (e->button) return &e->button->gameObject();
    if (e->axisButton) return &e->axisButton->gameObject();
    return nullptr;
}

}  // namespace

void PointerInput::move(std::int64_t pointer, float x, float y, const UiFrame& ui) {
    // Only the mouse hovers; a finger leaves the highlight alone.
    if (pointer == kMouse) focus_.hovered = controlObject(ui.hit(x, y));
}

void PointerInput::press(std::int64_t pointer, float x, float y, const UiFrame& ui) {
    move(pointer, x, y, ui);
    const UiElement* e = ui.hit(x, y);
    if (!e || e->look == ButtonLook::Disabled) return;
    Press p;
    p.control = controlObject(e);
    if (!p.control) return;
    // The axis button is told at once, while a plain button waits for the release.
    if (e->axisButton) {
        p.axisButton = e->axisButton;
        e->axisButton->press();
    } else {
        p.button = e->button;
    }
    presses_[pointer] = p;
    refreshFocus();
}

void PointerInput::release(std::int64_t pointer, float x, float y, const UiFrame& ui) {
    auto it = presses_.find(pointer);
    if (it == presses_.end()) return;
    // Copied and erased before anything is called, so whatever a click sets off finds this press
    // already ended.
    Press p = it->second;
    presses_.erase(it);
    refreshFocus();
    if (AxisButton* axis = p.axisButton.get()) {
        axis->release();
        return;
    }
    Button* button = p.button.get();
    if (!button) return;
    if (controlObject(ui.hit(x, y)) == p.control.get()) button->click();
    move(pointer, x, y, ui);
}

void PointerInput::cancelAll() {
    for (auto& [id, p] : presses_)
        if (AxisButton* axis = p.axisButton.get()) axis->release();
    presses_.clear();
    refreshFocus();
}

// Entries are not merged: two fingers on two controls of one axis give two pairs, in order of
// pointer id.
std::vector<std::pair<std::string, float>> PointerInput::heldAxes() const {
    std::vector<std::pair<std::string, float>> out;
    for (const auto& [id, p] : presses_)
        if (const AxisButton* axis = p.axisButton.get(); axis && axis->isHeld())
            out.emplace_back(axis->axis, axis->value);
    return out;
}

bool PointerInput::isOverControl(float x, float y, const UiFrame& ui) const {
    return controlObject(ui.hit(x, y)) != nullptr;
}

// Rebuilt from scratch, so a control held by two pointers stays pressed until both let go.
void PointerInput::refreshFocus() {
    focus_.pressed.clear();
    for (const auto& [id, p] : presses_)
        if (p.control) focus_.pressed.push_back(p.control);
}

}  // namespace digsite
