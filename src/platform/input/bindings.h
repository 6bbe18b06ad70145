#pragma once
// The player's bindings as names: keys by SDL scancode name ("A", "Left", "Return"), gamepad
// buttons and axes by SDL game-controller name ("a", "dpup", "leftx"). Names rather than
// SDL's numbers, so the headless scenario runner presses keys through exactly the bindings
// the window uses without linking SDL; the window turns its events into these names.
// Names compare as SDL compares them: case does not matter.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace digsite {

// One input axis: keys that push it to -1 and +1, a controller stick or trigger, and
// controller buttons for each end.
struct AxisBinding {
    std::vector<std::string> negativeKeys;  // SDL scancode names: "A", "Left", "Escape"
    std::vector<std::string> positiveKeys;
    std::string padAxis;  // "leftx" ... "righttrigger"; a leading "-" flips it; "" for none
    std::vector<std::string> padNegative;  // controller button names: "dpdown", "a"
    std::vector<std::string> padPositive;
    // A stick past half way counts as a full deflection: the joint controls move only at
    // exactly 1 or -1, so an analogue stick would otherwise do nothing for them.
    bool snap = false;
};

// A press that does one thing in the interface: moves or presses the menu focus, or clicks
// the shown buttons whose ButtonShortcut names the action.
struct ActionBinding {
    std::vector<std::string> keys;
    std::vector<std::string> padButtons;
};

struct Bindings {
    std::map<std::string, AxisBinding> axes;
    std::map<std::string, ActionBinding> actions;  // names from actionNames()
};

// Every action, in the order a press tries them: Escape is both "pause" and "back", and
// pausing wins where there is something to pause.
const std::vector<std::string>& actionNames();

// The bindings a player expects out of the box (see docs/frontend.md for the table).
Bindings defaultBindings();

bool sameName(std::string_view a, std::string_view b);
// The short names printed on keyboards and pads: "Esc", "Enter", an arrow, "LB", "D-pad ↑".
std::string keyWord(const std::string& key);
std::string padButtonWord(const std::string& button);
// Whether SDL knows the name (the window's keyboard and controller names, kept here so the
// headless runner refuses a misspelt key instead of pressing nothing).
bool isKeyName(std::string_view name);
bool isPadButtonName(std::string_view name);
bool isPadAxisName(std::string_view name);  // with or without a leading "-"

enum class InputDevice { Keyboard, Pad, Pointer };

// The actions a key or a pad button triggers, in actionNames() order.
std::vector<std::string> actionsFor(const Bindings& bindings, InputDevice device,
                                    std::string_view name);
// The axes a key or pad button moves.
std::vector<std::string> axesFor(const Bindings& bindings, InputDevice device,
                                 std::string_view name);
// An axis's value from the keys and pad buttons held now (sticks are the window's).
float heldAxisValue(const AxisBinding& axis, const std::set<std::string>& keys,
                    const std::set<std::string>& padButtons);

// A key or button bound to two things that can both fire at once: two axes, an axis and an
// action, or two actions where the table does not mean it (Escape as pause and back is meant).
struct BindingConflict {
    InputDevice device;
    std::string name;   // the key or button
    std::string first;  // axis or action names
    std::string second;
};
std::vector<BindingConflict> findConflicts(const Bindings& bindings);

}  // namespace digsite
