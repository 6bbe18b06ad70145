#pragma once
// The player's settings: window size, fullscreen, vsync, volume, graphics quality, the frame
// cap and the control bindings,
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

#include "platform/input/bindings.h"

namespace digsite {

struct Settings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    float volume = 0.8f;             // 0..1, every sound (the master volume)
    float effectsVolume = 1.0f;      // 0..1, machines, clicks and events, under the master
    float musicVolume = 1.0f;        // 0..1, music and ambience, under the master
    std::string shadows = "high";    // "off", "low" (smaller map) or "high"
    float renderScale = 1.0f;        // 0.5..1: the 3D scene's share of the window's pixels
    float cameraSensitivity = 1.0f;  // 0.25..3, orbit speed of mouse, stick and keys
    bool invertCamera = false;       // up on the mouse or stick tilts the view down
    // Graphics quality: "auto" (chosen from the GL renderer at start), "low", "medium" or
    // "high" (see quality.h); `shadows` and `renderScale` above can only lower a tier.
    std::string quality = "auto";
    // Frames a second at most when vsync is off or does not hold the frame: 0 is the
    // display's refresh rate (60 where the display does not say), else 15 .. 1000.
    int frameCap = 0;
    // The line-up the main menu's switch chose last: "a" or "b". `digsite play` starts on it
    // when no --lineup (nor --content) is given.
    std::string lineUp = "a";
    Bindings bindings;
};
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
