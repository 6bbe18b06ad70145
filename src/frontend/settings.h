#pragma once
// The player's settings: window size, fullscreen, vsync, volume, graphics quality, the frame
// cap and the control bindings,
// kept in $XDG_CONFIG_HOME/digsite/settings.json (~/.config when the variable is unset).
//
// The file is all or nothing: a file that does not parse, or has one wrong value, gives the
// defaults and one warning naming the file, the JSON pointer and what was expected. Mending
// field by field was the alternative; it would start the game with half a binding set that
// the player did not write, which is harder to notice than a clean default. A missing file is
// written with the defaults, so the player has a template to edit; a damaged one is never
// overwritten.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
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

// A press that clicks the shown buttons whose ButtonShortcut names the action.
struct ActionBinding {
    std::vector<std::string> keys;
    std::vector<std::string> padButtons;
};

struct Bindings {
    std::map<std::string, AxisBinding> axes;
    std::map<std::string, ActionBinding> actions;  // "pause", "confirm", "back"
};

struct Settings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    float volume = 0.8f;  // 0..1, every sound
    // Graphics quality: "auto" (chosen from the GL renderer at start), "low", "medium" or
    // "high" (see quality.h).
    std::string quality = "auto";
    // Frames a second at most when vsync is off or does not hold the frame: 0 is the
    // display's refresh rate (60 where the display does not say), else 15 .. 1000.
    int frameCap = 0;
    Bindings bindings;
};

// The bindings a player expects out of the box (see docs/frontend.md for the table).
Bindings defaultBindings();
Settings defaultSettings();

// $XDG_CONFIG_HOME/digsite/settings.json, or ~/.config/digsite/settings.json.
std::filesystem::path defaultSettingsPath();

struct SettingsLoad {
    Settings settings;
    std::optional<std::string> warning;  // set when the file was damaged
};
// Reads `path`. A missing file gives the defaults without a warning.
SettingsLoad loadSettings(const std::filesystem::path& path);
// Throws std::runtime_error with the reason (a faulty key name, a value out of range), as
// "POINTER: what was expected"; used by loadSettings and tests.
Settings parseSettings(const std::string& text);
std::string formatSettings(const Settings& settings);
// Writes the file (creating its folder); false when it could not.
bool saveSettings(const std::filesystem::path& path, const Settings& settings);

}  // namespace digsite
