#pragma once
// Mouse and touch on the interface. A press goes to the control under the pointer (a label
// passes it to its button); a Button clicks when the same pointer is released over the same
// button, as players expect, so sliding a thumb off a button cancels it. An AxisButton holds
// its axis from press to release, wherever the pointer wanders meanwhile, and each finger
// holds its own control, so a thumb can drive while the other works the arm.
//
// Events are handed in between frames, so a click runs its bindings outside the frame, like
// the scenario runner's `click`.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontend/ui_tree.h"
#include "platform/scene/handle.h"

namespace digsite {

class AxisButton;
class Button;

class PointerInput {
public:
    // The mouse is pointer 0 (kMouse); each finger has its own id.
    static constexpr std::int64_t kMouse = -1;

    void move(std::int64_t pointer, float x, float y, const UiFrame& ui);
    void press(std::int64_t pointer, float x, float y, const UiFrame& ui);
    void release(std::int64_t pointer, float x, float y, const UiFrame& ui);
    // Every press ends without a click (the window lost focus, a scene is being replaced).
    void cancelAll();

    // The axes held by on-screen controls now, for the controls' snapshot.
    std::vector<std::pair<std::string, float>> heldAxes() const;
    const PointerFocus& focus() const { return focus_; }
    // Whether a press is on an interface control (so it is not also a camera drag).
    bool isOverControl(float x, float y, const UiFrame& ui) const;

private:
    struct Press {
        Ref<GameObject> control;
        Ref<Button> button;
        Ref<AxisButton> axisButton;
    };
    void refreshFocus();

    std::map<std::int64_t, Press> presses_;
    PointerFocus focus_;
};

}  // namespace digsite
