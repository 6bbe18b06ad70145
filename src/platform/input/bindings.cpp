/*
 * Holds the default key and gamepad bindings and answers questions about bindings by name: which
 * names may be bound, what a key or button triggers, what an axis reads, and which bindings clash.
 * Names are compared through one case-blind test, so the lookups need no normalised tables. A
 * Bindings value is only read here, apart from the defaults being filled in. The conflict search
 * rests on the same lookups that turn a name into axes and actions, so it judges a key by what
 * those lookups return for it. The name tables are function-local statics, built on first use and
 * unchanged after that.
 */
#include "platform/input/bindings.h"

#include <algorithm>
#include <cctype>

namespace digsite {

namespace {

// The lists come negative end first, for keys and for pad buttons alike. The braced return fills
// AxisBinding by position, so the order here must follow the order of that struct's fields.
AxisBinding axis(std::vector<std::string> neg, std::vector<std::string> pos, std::string padAxis,
                 std::vector<std::string> padNeg, std::vector<std::string> padPos, bool snap) {
    return {std::move(neg),    std::move(pos),    std::move(padAxis),
            std::move(padNeg), std::move(padPos), snap};
}

// SDL's scancode names (SDL_GetScancodeName) for the keys a player may bind.
const std::vector<std::string>& keyNames() {
    // The lambda runs once, on the first call; later calls return the same vector, so the
    // reference stays good for the rest of the run.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (char c = 'A'; c <= 'Z'; ++c) n.emplace_back(1, c);
        // Each digit gives two names, since the main row and the keypad are separate keys: '7'
        // adds "7" and "Keypad 7".
        for (char c = '0'; c <= '9'; ++c) {
            n.emplace_back(1, c);
            n.push_back(std::string("Keypad ") + c);
        }
        for (int i = 1; i <= 24; ++i) n.push_back("F" + std::to_string(i));
        for (const char* s : {"Return",
                              "Escape",
                              "Backspace",
                              "Tab",
                              "Space",
                              "-",
                              "=",
                              "[",
                              "]",
                              "\\",
                              "#",
                              ";",
                              "'",
                              "`",
                              ",",
                              ".",
                              "/",
                              "CapsLock",
                              "PrintScreen",
                              "ScrollLock",
                              "Pause",
                              "Insert",
                              "Home",
                              "PageUp",
                              "Delete",
                              "End",
                              "PageDown",
                              "Right",
                              "Left",
                              "Down",
                              "Up",
                              "Numlock",
                              "Keypad /",
                              "Keypad *",
                              "Keypad -",
                              "Keypad +",
                              "Keypad Enter",
                              "Keypad .",
                              "Left Ctrl",
                              "Left Shift",
                              "Left Alt",
                              "Left GUI",
                              "Right Ctrl",
                              "Right Shift",
                              "Right Alt",
                              "Right GUI",
                              "Menu",
                              "Application"})
            n.emplace_back(s);
        return n;
    }();
    return names;
}

const std::vector<std::string>& padButtonNames() {
    static const std::vector<std::string> names = {"a",
                                                   "b",
                                                   "x",
                                                   "y",
                                                   "back",
                                                   "guide",
                                                   "start",
                                                   "leftstick",
                                                   "rightstick",
                                                   "leftshoulder",
                                                   "rightshoulder",
                                                   "dpup",
                                                   "dpdown",
                                                   "dpleft",
                                                   "dpright",
                                                   "misc1",
                                                   "paddle1",
                                                   "paddle2",
                                                   "paddle3",
                                                   "paddle4",
                                                   "touchpad"};
    return names;
}

// A linear scan, because an equal name may differ in case. An empty list holds nothing, so an
// unbound end of an axis never matches.
bool listed(const std::vector<std::string>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& n) { return sameName(n, name); });
}

// Compares each bound name with each held one instead of using held.find(), which is
// case-sensitive and would miss "a" when "A" is bound. The result is a plain yes or no, so two
// held keys of one list count once.
bool anyHeld(const std::vector<std::string>& bound, const std::set<std::string>& held) {
    return std::any_of(bound.begin(), bound.end(), [&](const std::string& b) {
        return std::any_of(held.begin(), held.end(),
                           [&](const std::string& h) { return sameName(b, h); });
    });
}

// Menu actions only act while a menu shows, when nobody drives: they may share keys with
// the machine's axes (the arrows drive and move the focus).
bool isMenuAction(std::string_view action) {
    // Whatever is not listed here counts as acting in play, "pause" and "legend" included. A new
    // menu action left out would be reported by findConflicts() when it shares a key with an axis.
    for (const char* a : {"confirm", "back", "up", "down", "left", "right"})
        if (action == a) return true;
    return false;
}

}  // namespace

// actionsFor() walks this list and not the map, so an action missing here is never found for any
// key, even if the bindings hold it.
const std::vector<std::string>& actionNames() {
    static const std::vector<std::string> names = {
        "pause",  "confirm", "back",   "up",       "down",       "left",      "right",
        "legend", "help",    "camera", "recenter", "fullscreen", "screenshot"};
    return names;
}

Bindings defaultBindings() {
    Bindings b;
    // SDL's stick y grows downwards, so the leading "-" makes a stick pushed up read as +1, the
    // same end as W.
    b.axes["Vertical"] = axis({"S", "Down"}, {"W", "Up"}, "-lefty", {}, {}, false);
    b.axes["Horizontal"] = axis({"A", "Left"}, {"D", "Right"}, "leftx", {}, {}, false);
    b.axes["ExcvatorBody"] = axis({"Q"}, {"E"}, "rightx", {}, {}, true);
    // The joints step down (or curl in) at +1, so raising is -1: R, T and the stick pushed
    // up raise, F, G and the stick pulled back lower.
    b.axes["ExcvatorArm"] = axis({"R"}, {"F"}, "righty", {}, {}, true);
    // No stick is named, so on a pad the buttons alone move this axis. "dpup" and "dpdown" are
    // also the menu's "up" and "down", which findConflicts() accepts because one side acts in play
    // and the other in menus.
    b.axes["ExcvatorForeArm"] = axis({"T"}, {"G"}, "", {"dpup"}, {"dpdown"}, true);
    b.axes["ExcvatorHand"] = axis({"Z"}, {"X"}, "", {"leftshoulder"}, {"rightshoulder"}, true);
    // The camera's own hands: orbit, tilt and zoom around the driven machine.
    b.axes["CameraOrbit"] = axis({"J"}, {"L"}, "", {}, {}, false);
    b.axes["CameraTilt"] = axis({"K"}, {"I"}, "", {}, {}, false);
    b.axes["CameraZoom"] = axis({"-"}, {"="}, "", {}, {}, false);
    // Escape is bound here and again under "back", so actionsFor() returns "pause" and then "back"
    // for it.
    b.actions["pause"] = {{"Escape", "P"}, {"start"}};
    b.actions["confirm"] = {{"Return", "Keypad Enter", "Space"}, {"a"}};
    b.actions["back"] = {{"Escape", "Backspace"}, {"b"}};
    b.actions["up"] = {{"Up"}, {"dpup"}};
    b.actions["down"] = {{"Down"}, {"dpdown"}};
    b.actions["left"] = {{"Left"}, {"dpleft"}};
    b.actions["right"] = {{"Right"}, {"dpright"}};
    // The "back" in this pad list is the controller button of that name, not the "back" action,
    // which sits on "b".
    b.actions["legend"] = {{"F1"}, {"back"}};
    b.actions["help"] = {{"H"}, {"y"}};
    b.actions["camera"] = {{"V"}, {"x"}};
    b.actions["recenter"] = {{"C"}, {"rightstick"}};
    b.actions["fullscreen"] = {{"F11"}, {}};
    b.actions["screenshot"] = {{"F12"}, {}};
    return b;
}

// A key without a shorter word is returned just as it was spelled in the binding, so "Space" stays
// "Space" and "f1" stays "f1".
std::string keyWord(const std::string& key) {
    if (sameName(key, "Escape")) return "Esc";
    if (sameName(key, "Return")) return "Enter";
    if (sameName(key, "Up")) return "\u2191";
    if (sameName(key, "Down")) return "\u2193";
    if (sameName(key, "Left")) return "\u2190";
    if (sameName(key, "Right")) return "\u2192";
    return key;
}

std::string padButtonWord(const std::string& button) {
    static const std::pair<const char*, const char*> words[] = {{"a", "A"},
                                                                {"b", "B"},
                                                                {"x", "X"},
                                                                {"y", "Y"},
                                                                {"start", "Start"},
                                                                {"back", "Back"},
                                                                {"leftshoulder", "LB"},
                                                                {"rightshoulder", "RB"},
                                                                {"dpup", "D-pad \u2191"},
                                                                {"dpdown", "D-pad \u2193"},
                                                                {"dpleft", "D-pad \u2190"},
                                                                {"dpright", "D-pad \u2192"},
                                                                {"leftstick", "L3"},
                                                                {"rightstick", "R3"}};
    // A button missing from the table, such as "paddle1", falls through and is shown under its SDL
    // name.
    for (const auto& [name, word] : words)
        if (sameName(button, name)) return word;
    return button;
}

bool sameName(std::string_view a, std::string_view b) {
    // The sizes must be compared first: this form of std::equal reads as many characters from b as
    // a has, and would run past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, and a plain char
               // may be negative for non-ASCII bytes, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool isKeyName(std::string_view name) {
    return listed(keyNames(), name);
}

bool isPadButtonName(std::string_view name) {
    return listed(padButtonNames(), name);
}

bool isPadAxisName(std::string_view name) {
    // An empty name is valid because it means the axis has no stick.
    if (name.empty()) return true;
    // Just one "-" is dropped. A lone "-" leaves an empty string, which matches no axis and is
    // refused.
    if (name[0] == '-') name.remove_prefix(1);
    for (const char* a : {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"})
        if (sameName(name, a)) return true;
    return false;
}

std::vector<std::string> actionsFor(const Bindings& bindings, InputDevice device,
                                    std::string_view name) {
    std::vector<std::string> out;
    // Walking actionNames() gives the order in which a press tries its actions; the map would give
    // alphabetical order, with "back" ahead of "pause".
    for (const std::string& action : actionNames()) {
        const auto it = bindings.actions.find(action);
        // Bindings may leave an action out; it then counts as unbound.
        if (it == bindings.actions.end()) continue;
        const auto& bound = device == InputDevice::Pad ? it->second.padButtons : it->second.keys;
        if (listed(bound, name)) out.push_back(action);
    }
    return out;
}

std::vector<std::string> axesFor(const Bindings& bindings, InputDevice device,
                                 std::string_view name) {
    std::vector<std::string> out;
    for (const auto& [axisName, a] : bindings.axes) {
        // Either end is enough, and an axis is added once even when both its ends hold the name.
        // Results follow the map's alphabetical order.
        const bool bound = device == InputDevice::Pad
                               ? listed(a.padNegative, name) || listed(a.padPositive, name)
                               : listed(a.negativeKeys, name) || listed(a.positiveKeys, name);
        if (bound) out.push_back(axisName);
    }
    return out;
}

float heldAxisValue(const AxisBinding& axis, const std::set<std::string>& keys,
                    const std::set<std::string>& padButtons) {
    // Keys and pad buttons add up before the clamp: A with D gives 0, while D with a pad button
    // for the same end gives 2, cut to 1.
    float v = 0.0f;
    if (anyHeld(axis.positiveKeys, keys)) v += 1.0f;
    if (anyHeld(axis.negativeKeys, keys)) v -= 1.0f;
    if (anyHeld(axis.padPositive, padButtons)) v += 1.0f;
    if (anyHeld(axis.padNegative, padButtons)) v -= 1.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

std::vector<BindingConflict> findConflicts(const Bindings& bindings) {
    std::vector<BindingConflict> out;
    // Each device is searched by itself with a fresh seen set, since a key and a pad button may
    // share a name, as "A" and "a" do.
    for (InputDevice device : {InputDevice::Keyboard, InputDevice::Pad}) {
        std::set<std::string> seen;
        auto check = [&](const std::string& name) {
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            // A name bound in several places is examined once per device, whatever its case; the
            // report uses the spelling met first.
            if (!seen.insert(lower).second) return;
            // What acts in play and what acts in menus may share a key; two of one kind may not.
            std::vector<std::string> play = axesFor(bindings, device, name), menu;
            for (const std::string& action : actionsFor(bindings, device, name))
                (isMenuAction(action) ? menu : play).push_back(action);
            // At most one clash of this kind is reported per name, with the first two entries.
            // Axes precede actions in play, so a key on "Vertical" and "help" is reported in that
            // order. By default Escape leaves one entry in each list and passes.
            if (play.size() >= 2)
                out.push_back({device, name, play[0], play[1]});
            else if (menu.size() >= 2)
                out.push_back({device, name, menu[0], menu[1]});
            // An axis bound twice on the same key (both of its ends) is a conflict too.
            for (const auto& [axisName, a] : bindings.axes) {
                // axesFor() lists such an axis only once, so the size test above cannot see it.
                // With "K" at both ends, the entry names the same axis as first and second.
                const auto& neg = device == InputDevice::Pad ? a.padNegative : a.negativeKeys;
                const auto& pos = device == InputDevice::Pad ? a.padPositive : a.positiveKeys;
                if (listed(neg, name) && listed(pos, name))
                    out.push_back({device, name, axisName, axisName});
            }
        };
        // Names are gathered from the bindings themselves, so unbound keys cost nothing. The
        // temporary vector holds pointers to the axis's own two lists, letting one loop cover both
        // ends without copying them.
        for (const auto& [n, a] : bindings.axes)
            for (const auto* list :
                 device == InputDevice::Pad
                     ? std::vector<const std::vector<std::string>*>{&a.padNegative, &a.padPositive}
                     : std::vector<const std::vector<std::string>*>{&a.negativeKeys,
                                                                    &a.positiveKeys})
                for (const std::string& key : *list) check(key);
        for (const auto& [n, a] : bindings.actions)
            for (const std::string& key : device == InputDevice::Pad ? a.padButtons : a.keys)
                check(key);
    }
    return out;
}

}  // namespace digsite
