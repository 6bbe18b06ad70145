#pragma once
// Menus by keyboard and gamepad. A FocusPanel marks a panel (the consent card, the main
// menu, the level list, the briefing, the pause and outcome panels, the settings screen)
// whose buttons take the focus while it shows; the topmost shown panel has it. Arrows and
// the d-pad move the focus to the nearest button that way, "confirm" presses it, "back"
// presses the panel's back button. Where no panel shows (play), the keys are the machine's
// and only the shown ButtonShortcuts answer the actions.
//
// The focus lives here, outside the window, so the headless scenario runner and the window
// press the same button for the same key: both hand their presses to one MenuInput as names
// (see platform/input/bindings.h). The focus starts again, on the panel's `start`, whenever
// the topmost panel changes or is shown again, and when the focused button can no longer be
// pressed; that is checked at every press (and every frame in the window), which gives the
// same answer because a panel counts its showings itself.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/input/bindings.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/ui/layout.h"

namespace digsite {

class Button;
class Engine;
template <class T>
class TypeBuilder;

// Fields: `start` (the focus starts on the last of these that can be pressed, so the level
// list names its level buttons and the highest open one is chosen; none that can: the
// panel's first button), `back` (pressed by the "back" action; empty: back does nothing).
class FocusPanel final : public Component {
    DIGSITE_COMPONENT(FocusPanel)
public:
    std::vector<Ref<Button>> start;
    Ref<Button> back;

    void OnEnable() override { ++shown_; }
    // How many times the panel was shown: a new showing starts the focus again.
    int timesShown() const { return shown_; }

    static void describe(TypeBuilder<FocusPanel>& type);

private:
    int shown_ = 0;
};

// A locked button that says so: pressing it while it cannot be pressed (by focus or by the
// pointer) shows `message` on `label` for `seconds` of real time and shakes the button.
// Fields: `label`, `message`, `seconds`.
class LockedNotice final : public Behaviour {
    DIGSITE_COMPONENT(LockedNotice)
public:
    Ref<GameObject> label;  // an object with a Text
    std::string message = "Locked";
    float seconds = 2.0f;

    void Update() override;
    void notify();

    static void describe(TypeBuilder<LockedNotice>& type);

private:
    double shownAt_ = -1.0;
    glm::vec3 home_{0.0f};
};

enum class FocusMove { Up, Down, Left, Right };

struct InputEventResult {
    std::vector<std::string> actions;                 // the actions the press named
    std::vector<std::string> handled;                 // those that did something in the interface
    std::vector<std::pair<std::string, float>> axes;  // the axes written, with their values
};

class MenuInput {
public:
    // A key (SDL scancode name) or pad button (SDL controller name) going down or up, through
    // the engine input's bindings. Down gives a waiting remap its key (Input::capture), or
    // runs its actions (focus, shortcuts); and, with `axes`, writes the axes it moves into the
    // engine's input from what is held (the window reads its axes from the devices instead).
    InputEventResult press(Engine& engine, InputDevice device, std::string_view name, bool down,
                           bool axes);
    // Runs one action as a press would; true when it did something.
    bool runAction(Engine& engine, const std::string& action);

    // Brings the focus up to date: the topmost shown panel and its focused button.
    void refresh(Engine& engine);
    // The focused button's object, or nothing when no panel shows.
    GameObject* focused() const;
    GameObject* focusedPanel() const;
    // The device used last (the legend shows its keys; the touch pads fade without a pointer).
    InputDevice lastDevice() const { return lastDevice_; }
    void usePointer() { lastDevice_ = InputDevice::Pointer; }

    const std::set<std::string>& heldKeys() const { return keys_; }
    const std::set<std::string>& heldPadButtons() const { return pad_; }

private:
    struct Candidate {
        Button* button;
        UiRect rect;
    };
    std::vector<Candidate> candidates(FocusPanel& panel) const;
    void move(FocusMove way);
    bool pressFocused();

    Engine* engine_ = nullptr;
    Ref<GameObject> panel_;
    int panelShown_ = 0;
    Ref<GameObject> focused_;
    bool fromStart_ = false;  // the focus is where the panel's start put it
    InputDevice lastDevice_ = InputDevice::Pointer;
    std::set<std::string> keys_, pad_;
};

class Input;
// Gives a waiting remap (Input::capture) the key or button `name`; Escape / pad B cancels.
void captureInto(Input& input, InputDevice device, const std::string& name);

// Whether the button can be pressed: active in the hierarchy, enabled and interactable.
bool isPressable(const Button& button);

// The rectangle of an interface object in the 1280 x 720 reference canvas.
UiRect referenceRect(const GameObject& object);

// The topmost shown button carrying a ButtonShortcut for `action` under `within` (or
// anywhere when null), in draw order, or null.
Button* shownShortcut(Engine& engine, const std::string& action, const GameObject* within);

}  // namespace digsite
