#pragma once
// Turns the devices into the engine's input snapshot once a frame: keyboard keys, the first
// game controller's sticks and buttons, and the on-screen axis controls held by a finger or
// the mouse, through the player's bindings. Actions (pause, confirm, the menu focus) are
// edges, which the window hands to the MenuInput by key and button name (as the scenario
// runner does), so they are not here.
//
// Devices are read through a small query interface rather than SDL's state arrays directly,
// so the mapping (sums, clamping, dead zone, snapping, touch overriding the rest) is tested
// without a display.

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

#include "frontend/settings.h"

namespace digsite {

class Input;

struct DeviceState {
    std::function<bool(SDL_Scancode)> key;
    // Stick and trigger positions in -1..1 (triggers 0..1); nothing when no controller.
    std::function<float(SDL_GameControllerAxis)> padAxis;
    std::function<bool(SDL_GameControllerButton)> padButton;
};

// Under this share of its travel a stick counts as centred: worn sticks never rest at 0.
constexpr float kStickDeadZone = 0.2f;

class Controls {
public:
    explicit Controls(const Bindings& bindings);

    // Every bound axis's value from the devices, in binding order; `held` are the on-screen
    // controls being pressed now (axis name, value), which win over the devices for their
    // axis: a thumb on the screen means exactly what it shows.
    std::vector<std::pair<std::string, float>> axes(
        const DeviceState& devices, const std::vector<std::pair<std::string, float>>& held) const;
    // Writes axes() into the engine's snapshot.
    void apply(Input& input, const DeviceState& devices,
               const std::vector<std::pair<std::string, float>>& held) const;

private:
    struct Axis {
        std::string name;
        std::vector<SDL_Scancode> negative, positive;
        SDL_GameControllerAxis padAxis = SDL_CONTROLLER_AXIS_INVALID;
        bool padFlipped = false;
        std::vector<SDL_GameControllerButton> padNegative, padPositive;
        bool snap = false;
    };
    std::vector<Axis> axes_;
};

}  // namespace digsite
