#pragma once
// The player's settings: window size, fullscreen, vsync, volume and the control bindings,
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
    Bindings bindings;
};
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
