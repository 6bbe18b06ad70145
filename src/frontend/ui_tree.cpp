/*
 * Turns the active object tree into one flat list of drawable elements in window pixels. Canvases
 * are gathered from the engine's roots, sorted, and then walked depth first, each parent handing
 * its rectangle, opacity and nearest control down to its children. Layout stays in canvas units
 * throughout, and the scale is applied only when an element is written out. The frame keeps raw
 * pointers to scene objects and components, so it must not be used after those are destroyed.
 */
#include "frontend/ui_tree.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/ui/axis_button.h"
#include "platform/ui/button.h"
#include "platform/ui/button_shortcut.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

// A disabled component counts as absent: its graphic is not listed, and a disabled Layout places
// the object as if it had none.
template <class T>
const T* enabled(const GameObject& object) {
    const T* c = object.getComponent<T>();
    return c && c->isEnabled() ? c : nullptr;
}

bool contains(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [&](const Ref<GameObject>& r) { return r.get() == object; });
}

struct Walk {
    UiFrame& frame;
    const PointerFocus& focus;
    float scale;

    // The inherited values are passed by copy, so what one object changes reaches its descendants
    // but not its siblings. Groups multiply: 0.5 inside 0.5 gives 0.25.
    void visit(GameObject& object, const UiRect& parent, float alpha, Button* button,
               AxisButton* axisButton, GameObject* control) {
        if (!object.isActiveInHierarchy()) return;
        const UiRect rect = placeElement(enabled<Layout>(object), parent);
        if (const CanvasGroup* group = object.getComponent<CanvasGroup>())
            alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        // Taken even when disabled, so a switched-off button shows its labels as Disabled instead
        // of lending them to a control further up. Button and AxisButton replace each other; on an
        // object with both, the AxisButton wins.
        if (auto* b = object.getComponent<Button>()) {
            button = b;
            axisButton = nullptr;
            control = &object;
        }
        if (auto* a = object.getComponent<AxisButton>()) {
            axisButton = a;
            button = nullptr;
            control = &object;
        }
        UiElement e;
        e.object = &object;
        e.rect = {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
        e.alpha = alpha;
        e.image = enabled<Image>(object);
        e.rawImage = enabled<RawImage>(object);
        e.text = enabled<Text>(object);
        if (const Layout* layout = enabled<Layout>(object)) e.textAlign = layout->textAlign;
        e.button = button;
        e.axisButton = axisButton;
        if (control) {
            // The look is judged on the control's object, not on this one, so a button's label and
            // picture change together. Disabled outranks Pressed, which outranks Hovered.
            const bool usable = button ? button->isEnabled() && button->interactable
                                       : axisButton && axisButton->isEnabled();
            if (!usable)
                e.look = ButtonLook::Disabled;
            else if (contains(focus.pressed, control))
                e.look = ButtonLook::Pressed;
            else if (focus.hovered.get() == control)
                e.look = ButtonLook::Hovered;
        }
        // Read before the push, so it equals the element's index: with two already listed, the
        // next gets 2.
        e.depth = static_cast<int>(frame.elements.size());
        if (e.image || e.rawImage || e.text) frame.elements.push_back(e);
        // The shortcut must sit on the button's own object, not on a label that inherited the
        // button. Without any button both sides of the comparison are null and equal, hence the
        // separate null test.
        if (auto* shortcut = object.getComponent<ButtonShortcut>();
            shortcut && shortcut->isEnabled() && button == object.getComponent<Button>() &&
            button && button->isEnabled() && button->interactable)
            frame.shortcuts.emplace_back(shortcut, button);
        // Children get the unscaled rectangle; passing e.rect would apply the scale again at each
        // level.
        for (GameObject* child : object.children())
            visit(*child, rect, alpha, button, axisButton, control);
    }
};

// An inactive object hides its whole subtree, but one whose Canvas is merely disabled is still
// searched for canvases below it.
void collectCanvases(GameObject& object, std::vector<std::pair<Canvas*, GameObject*>>& out) {
    if (!object.isActiveInHierarchy()) return;
    if (auto* canvas = object.getComponent<Canvas>(); canvas && canvas->isEnabled()) {
        out.emplace_back(canvas, &object);
        return;  // a nested canvas draws as part of its parent's
    }
    for (GameObject* child : object.children()) collectCanvases(*child, out);
}

}  // namespace

UiFrame buildUiFrame(Engine& engine, int windowWidth, int windowHeight, const PointerFocus& focus) {
    UiFrame frame;
    const CanvasFrame canvas = canvasFrame(windowWidth, windowHeight);
    frame.scale = canvas.scale;
    frame.windowWidth = windowWidth;
    frame.windowHeight = windowHeight;
    std::vector<std::pair<Canvas*, GameObject*>> canvases;
    for (GameObject* root : engine.roots()) collectCanvases(*root, canvases);
    // Stable, so equal orders keep the order of collection: 0, 5, 0 draws first, third, second.
    std::stable_sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        return a.first->sortingOrder < b.first->sortingOrder;
    });
    Walk walk{frame, focus, canvas.scale};
    for (const auto& [c, object] : canvases) {
        // The canvas object itself fills the screen; its own Layout is ignored.
        float alpha = 1.0f;
        if (const CanvasGroup* group = object->getComponent<CanvasGroup>())
            alpha = std::clamp(group->alpha, 0.0f, 1.0f);
        UiElement self;
        self.object = object;
        // Already in window pixels, so it is not scaled, unlike canvas.rect, which the children
        // are laid out in.
        self.rect = {0, 0, static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
        self.alpha = alpha;
        self.image = enabled<Image>(*object);
        self.rawImage = enabled<RawImage>(*object);
        self.text = enabled<Text>(*object);
        self.depth = static_cast<int>(frame.elements.size());
        if (self.image || self.rawImage || self.text) frame.elements.push_back(self);
        for (GameObject* child : object->children())
            walk.visit(*child, canvas.rect, alpha, nullptr, nullptr, nullptr);
    }
    return frame;
}

// Searches from the last drawn back to the first, so the topmost match wins. The result points
// into `elements` and lasts only as long as that list is unchanged.
const UiElement* UiFrame::hit(float x, float y) const {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // An invisible element (a CanvasGroup at 0) lets the pointer through, as a faded-out
        // panel must not swallow clicks.
        if (it->alpha <= 0.0f) continue;
        // A bare label shields nothing: only pictures and controls' own labels catch it.
        if (!it->image && !it->rawImage && !it->button && !it->axisButton) continue;
        if (it->rect.contains({x, y})) return &*it;
    }
    return nullptr;
}

// Should several elements share a path, the one drawn first is returned. An active object without
// an enabled graphic is not in the list, so it gives nullptr.
const UiElement* UiFrame::find(const std::string& path) const {
    for (const UiElement& e : elements)
        if (e.object->path() == path) return &e;
    return nullptr;
}

// Only the object's own Layout counts: its parents' rectangles and whether it is active are not
// looked at.
UiRect placeOnScreen(const GameObject& object, int windowWidth, int windowHeight) {
    const CanvasFrame canvas = canvasFrame(windowWidth, windowHeight);
    const UiRect r = placeElement(enabled<Layout>(object), canvas.rect);
    return {r.x * canvas.scale, r.y * canvas.scale, r.width * canvas.scale,
            r.height * canvas.scale};
}

}  // namespace digsite
