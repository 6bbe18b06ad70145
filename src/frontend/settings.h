#pragma once
// The player's settings: window size, fullscreen, vsync, volume and the control bindings,
// kept in $XDG_CONFIG_HOME/digsite/settings.json (~/.config when the variable is unset).
//
// The file is all or nothing: a file that does not parse, or has one wrong value, gives the
// defaults and one warning naming the file, the JSON pointer and what was expected. Mending
// field by field was the alternative; it would start the game with half a binding set that
// the player did not write, which is harder to notice than a clean default. Numbers out of
// their range are the exception: such a number (a resolution of 100 pixels, a volume of 2)
// is plainly one slip, so only that field falls back to its default, named in the warning. A
// missing file is written with the defaults, so the player has a template to edit; a damaged one is
// never overwritten.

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
    std::map<std::string, ActionBinding> actions;  // "pause", "confirm", "back", "screenshot"
};

struct Settings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    float volume = 0.8f;  // 0..1, every sound
    Bindings bindings;
};

// The bindings a player expects out of the box (see docs/frontend.md for the table).
Bindings defaultBindings();
Settings defaultSettings();

// "settings.json" in the config folder of userDirs(): $XDG_CONFIG_HOME/digsite, or
// ~/.config/digsite; `--config-dir` replaces the folder.
std::filesystem::path defaultSettingsPath();

struct SettingsLoad {
    Settings settings;
    std::optional<std::string> warning;  // set when the file was damaged or a field refused
};
// Reads `path`. A missing file gives the defaults without a warning.
SettingsLoad loadSettings(const std::filesystem::path& path);
// Throws std::runtime_error with the reason (a faulty key name, a value of the wrong kind), as
// "POINTER: what was expected". A number of the right kind outside its field's range is
// refused alone: the field keeps its default and `refused` gets a line of the same form, the
// rest of the file counts (loadSettings).
Settings parseSettings(const std::string& text, std::vector<std::string>& refused);
// The same, strict: a refused number throws too (its line).
Settings parseSettings(const std::string& text);
std::string formatSettings(const Settings& settings);
// Writes the file (creating its folder); false when it could not.
bool saveSettings(const std::filesystem::path& path, const Settings& settings);

}  // namespace digsite
