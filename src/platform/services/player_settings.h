#pragma once
// The player's settings as the game's settings screen edits them: sound, window, graphics
// and camera. The screen (a script) writes here and bumps `version`; the window compares the
// version each frame, applies what changed at once and saves the settings file, so the
// screen works the same headless (where nothing is applied) and in a window. The key and
// button bindings live with the input (Input::bindings), which the menus already read.

#include <string>

namespace digsite {

struct PlayerSettings {
    static constexpr const char* kServiceName = "settings";

    float masterVolume = 0.8f;   // 0..1
    float effectsVolume = 1.0f;  // 0..1, under the master
    float musicVolume = 1.0f;    // 0..1, under the master
    bool fullscreen = false;
    bool vsync = true;
    std::string shadows = "high";    // off, low, high
    float renderScale = 1.0f;        // 0.5..1
    float cameraSensitivity = 1.0f;  // 0.25..3
    bool invertCamera = false;
    // The line-up the main menu's switch chose ("a" or "b"): remembered for the next launch.
    std::string lineUp = "a";
    // Grows with every change, so a reader sees that something changed without comparing.
    int version = 0;
};

}  // namespace digsite
