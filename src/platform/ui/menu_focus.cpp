/*
 * Turns key and pad presses into focus moves, button clicks, shortcuts and key remapping. An event
 * enters through press(), which updates the held keys and the axes, then either gives the key to a
 * waiting remap or offers its actions in turn to runAction(). That method refreshes the topmost
 * panel and its focus before acting, because panels open, close and lock their buttons between
 * events. Positions are worked out from the layouts at the reference size, so moving the focus
 * does not depend on the window. A locked button with a notice can still take the focus, and
 * pressing it shakes it and shows its message.
 */
#include "platform/ui/menu_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/render/follow_camera.h"
#include "platform/ui/button.h"
#include "platform/ui/button_shortcut.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

// Gathers the outermost enabled canvases. A disabled canvas does not stop the descent, so an
// enabled one below it is collected in its own right.
void collectCanvases(GameObject& object, std::vector<std::pair<Canvas*, GameObject*>>& out) {
    if (!object.isActiveInHierarchy()) return;
    if (auto* canvas = object.getComponent<Canvas>(); canvas && canvas->isEnabled()) {
        out.emplace_back(canvas, &object);
        return;  // a nested canvas is part of its parent's
    }
    for (GameObject* child : object.children()) collectCanvases(*child, out);
}

// Every shown object of the interface in draw order (canvases by sortingOrder, then parents
// before children): later is on top, as the window draws them.
template <class Visit>
void walkShown(Engine& engine, Visit&& visit) {
    std::vector<std::pair<Canvas*, GameObject*>> canvases;
    for (GameObject* root : engine.roots()) collectCanvases(*root, canvases);
    // The sort must be stable: canvases of equal sortingOrder keep the order in which the
    // hierarchy lists them.
    std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        return a.first->sortingOrder < b.first->sortingOrder;
    });
    // The lambda receives itself as `self` because it cannot call itself by name.
    auto walk = [&](auto& self, GameObject& object) -> void {
        if (!object.isActiveInHierarchy()) return;
        visit(object);
        for (GameObject* child : object.children()) self(self, *child);
    };
    for (const auto& [canvas, object] : canvases) walk(walk, *object);
}

// The last panel visited wins. A panel on a canvas of order 10 beats one on order 0, and a panel
// nested in another beats the outer one.
FocusPanel* topmostPanel(Engine& engine) {
    FocusPanel* top = nullptr;
    walkShown(engine, [&](GameObject& o) {
        if (auto* p = o.getComponent<FocusPanel>(); p && p->isEnabled()) top = p;
    });
    return top;
}

// An object counts as being under itself, so a shortcut on the panel object is inside that panel.
bool isUnder(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

glm::vec2 centre(const UiRect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace

void FocusPanel::describe(TypeBuilder<FocusPanel>& type) {
    type.field("start", &FocusPanel::start).field("back", &FocusPanel::back);
}

void LockedNotice::describe(TypeBuilder<LockedNotice>& type) {
    type.field("label", &LockedNotice::label)
        .field("message", &LockedNotice::message)
        .field("seconds", &LockedNotice::seconds)
        .op("notify", &LockedNotice::notify);
}

void LockedNotice::notify() {
    // A negative shownAt_ means no notice is running. Only then is the position taken as home; a
    // second press during the shake would otherwise adopt a shifted position and the object would
    // drift.
    if (shownAt_ < 0.0) home_ = gameObject().localPosition();
    shownAt_ = time().realtimeSinceStartup;
    if (GameObject* l = label.get()) {
        if (auto* text = l->getComponent<Text>()) text->text = message;
        l->setActive(true);
    }
    log().info("locked: " + message);
}

void LockedNotice::Update() {
    if (shownAt_ < 0.0) return;
    const double elapsed = time().realtimeSinceStartup - shownAt_;
    // A short shake on real time (the level list runs at any time scale), then stillness.
    constexpr double kShakeSeconds = 0.4;
    // Each frame starts from home_, so the offsets do not add up. The swing reaches at most 8
    // units at the start, 6 after 0.1 s and 0 at 0.4 s.
    glm::vec3 p = home_;
    if (elapsed < kShakeSeconds)
        p.x += static_cast<float>(8.0 * std::sin(elapsed * 60.0) * (1.0 - elapsed / kShakeSeconds));
    gameObject().setLocalPosition(p);
    if (elapsed >= seconds) {
        if (GameObject* l = label.get()) l->setActive(false);
        // Marks the notice as idle, so the next notify() reads the home position afresh.
        shownAt_ = -1.0;
    }
}

// Tests the same conditions as Button::click(), so a caller knows beforehand whether a click would
// run the bindings.
bool isPressable(const Button& button) {
    return button.gameObject().isActiveInHierarchy() && button.isEnabled() && button.interactable;
}

// Climbs to the nearest enabled canvas, then places from the top down, since each rectangle needs
// its parent's. The canvas object stays out of the chain, so a Layout on it has no effect here. An
// object with a default Layout directly below the canvas gets a 100 x 100 box at (590, 310).
UiRect referenceRect(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (auto* c = o->getComponent<Canvas>(); c && c->isEnabled()) break;
        chain.push_back(o);
    }
    UiRect rect{0.0f, 0.0f, kReferenceWidth, kReferenceHeight};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Layout* layout = (*it)->getComponent<Layout>();
        rect = placeElement(layout && layout->isEnabled() ? layout : nullptr, rect);
    }
    return rect;
}

// Of several matches the last in draw order, the topmost, is returned. Buttons that cannot be
// pressed are passed over, so they never hide a usable one with the same action.
Button* shownShortcut(Engine& engine, const std::string& action, const GameObject* within) {
    Button* top = nullptr;
    walkShown(engine, [&](GameObject& o) {
        auto* shortcut = o.getComponent<ButtonShortcut>();
        auto* button = o.getComponent<Button>();
        if (!shortcut || !shortcut->isEnabled() || shortcut->action != action || !button ||
            !isPressable(*button))
            return;
        if (within && !isUnder(o, *within)) return;
        top = button;
    });
    return top;
}

void captureInto(Input& input, InputDevice device, const std::string& name) {
    const std::string target = input.capture();
    // Cleared before anything is decided, so a cancelled or unknown target ends the capture as
    // well.
    input.setCapture("");
    // Escape (or the pad's B) leaves the binding as it was: the way out of a remap.
    if (sameName(name, device == InputDevice::Pad ? "b" : "Escape")) return;
    // The target is up to three words: "axis", a name and an end, or "action" and a name. For an
    // axis, "+" picks the positive side and anything else the negative.
    std::istringstream words(target);
    std::string kind, binding, end;
    words >> kind >> binding >> end;
    Bindings& b = input.editBindings();
    std::vector<std::string>* list = nullptr;
    // The name is checked first because operator[] would add an empty binding for an unknown one.
    if (kind == "axis" && b.axes.count(binding)) {
        AxisBinding& a = b.axes[binding];
        if (device == InputDevice::Pad)
            list = end == "+" ? &a.padPositive : &a.padNegative;
        else
            list = end == "+" ? &a.positiveKeys : &a.negativeKeys;
    } else if (kind == "action" && b.actions.count(binding)) {
        ActionBinding& a = b.actions[binding];
        list = device == InputDevice::Pad ? &a.padButtons : &a.keys;
    }
    if (!list) return;
    // The new key takes the first place, the one the legend shows; the others stay.
    std::erase_if(*list, [&](const std::string& k) { return sameName(k, name); });
    // With its old entry erased above, the key appears only once: W, Up given Up becomes Up, W.
    list->insert(list->begin(), name);
}

std::vector<MenuInput::Candidate> MenuInput::candidates(FocusPanel& panel) const {
    std::vector<Candidate> out;
    auto walk = [&](auto& self, GameObject& object) -> void {
        if (!object.isActiveInHierarchy()) return;
        // A button that cannot be pressed stays a candidate if it carries a LockedNotice, so the
        // player can reach it and learn why.
        if (auto* b = object.getComponent<Button>();
            b && (isPressable(*b) || object.getComponent<LockedNotice>()))
            out.push_back({b, referenceRect(object)});
        for (GameObject* child : object.children()) self(self, *child);
    };
    walk(walk, panel.gameObject());
    return out;
}

// Brings the panel and focus up to date and must run before they are used. The focus is kept only
// while the same panel is in the same showing, its button is still a candidate and a start choice
// is still pressable.
void MenuInput::refresh(Engine& engine) {
    engine_ = &engine;
    FocusPanel* panel = topmostPanel(engine);
    if (!panel) {
        panel_ = nullptr;
        focused_ = nullptr;
        return;
    }
    const std::vector<Candidate> all = candidates(*panel);
    // A changed timesShown() counts as a new panel, so one that was closed and reopened begins at
    // its start button again.
    const bool samePanel =
        panel_.get() == &panel->gameObject() && panelShown_ == panel->timesShown();
    const bool stillThere = std::any_of(all.begin(), all.end(), [&](const Candidate& c) {
        return &c.button->gameObject() == focused_.get();
    });
    // A start chosen before the scene's own start-up ran (the window looks every frame) is
    // chosen again once that button cannot be pressed: the level list locks its buttons in
    // its first frame. A button the player moved to stays, locked or not.
    Button* current = focused_ ? focused_->getComponent<Button>() : nullptr;
    const bool staleStart = fromStart_ && (!current || !isPressable(*current));
    if (samePanel && stillThere && !staleStart) return;
    panel_ = &panel->gameObject();
    panelShown_ = panel->timesShown();
    focused_ = nullptr;
    fromStart_ = true;
    // There is no break, so the last pressable entry wins: with three listed and the third locked,
    // the second gets the focus.
    for (const Ref<Button>& b : panel->start)
        if (Button* button = b.get(); button && isPressable(*button))
            focused_ = &button->gameObject();
    // With no usable start button the first candidate is taken, even a locked one. A panel without
    // candidates leaves the focus empty.
    if (!focused_ && !all.empty()) focused_ = &all.front().button->gameObject();
}

// Gives the focus as the last refresh() or move() left it.
GameObject* MenuInput::focused() const {
    return focused_.get();
}

GameObject* MenuInput::focusedPanel() const {
    return panel_.get();
}

void MenuInput::move(FocusMove way) {
    GameObject* current = focused_.get();
    auto* panel = panel_ ? panel_->getComponent<FocusPanel>() : nullptr;
    if (!current || !panel) return;
    const glm::vec2 from = centre(referenceRect(*current));
    // The nearest button that way, a sideways step counting double, so a grid moves by
    // rows and columns and a column of buttons moves one by one.
    float best = std::numeric_limits<float>::max();
    GameObject* next = nullptr;
    for (const Candidate& c : candidates(*panel)) {
        if (&c.button->gameObject() == current) continue;
        const glm::vec2 d = centre(c.rect) - from;
        float along = 0.0f, across = 0.0f;
        // `along` is the distance in the wanted direction and `across` the sideways one. Canvas y
        // grows downwards, so Up negates it.
        switch (way) {
            case FocusMove::Up:
                along = -d.y, across = d.x;
                break;
            case FocusMove::Down:
                along = d.y, across = d.x;
                break;
            case FocusMove::Left:
                along = -d.x, across = d.y;
                break;
            case FocusMove::Right:
                along = d.x, across = d.y;
                break;
        }
        // Drops buttons behind the current one or level with it; without the margin of one unit, a
        // rounding difference within a row could pass for a step up or down.
        if (along <= 1.0f) continue;
        // A button 60 straight below scores 60 and beats one 50 below and 40 aside, which scores
        // 50 + 80 = 130. On a tie the earlier candidate stays.
        const float score = along + 2.0f * std::fabs(across);
        if (score < best) {
            best = score;
            next = &c.button->gameObject();
        }
    }
    // With nothing that way the focus stays put and does not wrap round. A real move clears
    // fromStart_, so refresh() keeps this button even if it becomes locked.
    if (next) {
        focused_ = next;
        fromStart_ = false;
    }
}

bool MenuInput::pressFocused() {
    GameObject* current = focused_.get();
    if (!current) return false;
    auto* button = current->getComponent<Button>();
    // The button is tried before the notice, so one that has been unlocked clicks normally
    // although it still carries its LockedNotice.
    if (button && isPressable(*button)) {
        button->click();
        return true;
    }
    if (auto* notice = current->getComponent<LockedNotice>()) {
        notice->notify();
        return true;
    }
    return false;
}

bool MenuInput::runAction(Engine& engine, const std::string& action) {
    // An earlier event may have closed the panel or locked the button, so the stored focus cannot
    // be used as it is.
    refresh(engine);
    if (GameObject* panelObject = panel_.get()) {
        auto* panel = panelObject->getComponent<FocusPanel>();
        // A direction counts as handled even when there is nothing to move to, so no later action
        // of the same key runs.
        if (action == "up") return move(FocusMove::Up), true;
        if (action == "down") return move(FocusMove::Down), true;
        if (action == "left") return move(FocusMove::Left), true;
        if (action == "right") return move(FocusMove::Right), true;
        if (action == "confirm") return pressFocused();
        // While a panel is open, "back" goes only to the panel's own back button; without a
        // pressable one it is unhandled and no shortcut is looked up.
        if (action == "back") {
            Button* back = panel ? panel->back.get() : nullptr;
            if (!back || !isPressable(*back)) return false;
            back->click();
            return true;
        }
        // Anything else answers only inside the panel: a menu covers what is under it.
        if (Button* b = shownShortcut(engine, action, panelObject)) {
            b->click();
            return true;
        }
        return false;
    }
    // Without a panel every action, "confirm" and the directions included, is looked up among all
    // shown shortcuts. The camera actions come after that, so a shortcut takes precedence over
    // them.
    if (Button* b = shownShortcut(engine, action, nullptr)) {
        b->click();
        return true;
    }
    if (action == "camera" || action == "recenter")
        if (FollowCamera* camera = viewedFollowCamera(engine)) {
            if (action == "camera")
                camera->toggleFar();
            else
                camera->recenter();
            return true;
        }
    return false;
}

InputEventResult MenuInput::press(Engine& engine, InputDevice device, std::string_view name,
                                  bool down, bool axes) {
    InputEventResult result;
    const std::string key(name);
    std::set<std::string>& held = device == InputDevice::Pad ? pad_ : keys_;
    if (down) {
        // The set holds a key once, so a repeated press of a held key needs only one release.
        held.insert(key);
        lastDevice_ = device;
        engine.input().setLastDevice(device);
    } else {
        // Compared by sameName, as bindings are, so a release spelled differently from its press
        // still clears the key.
        std::erase_if(held, [&](const std::string& h) { return sameName(h, key); });
    }
    const Bindings& bindings = engine.input().bindings();
    if (axes)
        for (const std::string& axisName : axesFor(bindings, device, name)) {
            // The value is worked out from everything held on both devices, so letting go of one
            // key does not drop an axis that another still holds.
            const float value = heldAxisValue(bindings.axes.at(axisName), keys_, pad_);
            engine.input().setAxis(axisName, value);
            result.axes.emplace_back(axisName, value);
        }
    // A release only updates axes; actions and remaps belong to the press.
    if (!down) return result;
    // The captured key must not also run its present action, so the press ends here. It is
    // reported as "remap" even when it cancelled the capture.
    if (!engine.input().capture().empty()) {
        captureInto(engine.input(), device, key);
        result.handled.push_back("remap");
        return result;
    }
    // `actions` lists everything the key is bound to, while `handled` receives only the one that
    // acted.
    result.actions = actionsFor(engine.input().bindings(), device, name);
    // One press, one thing done: the first of its actions that acts wins.
    for (const std::string& action : result.actions)
        if (runAction(engine, action)) {
            result.handled.push_back(action);
            break;
        }
    return result;
}

}  // namespace digsite
