/*
 * Turns key, stick and button states into one value per bound axis. The constructor resolves the
 * names in the bindings to SDL codes once; axes() then combines the devices and the held controls
 * through those codes, and apply() writes the result to the Input. Changed bindings therefore need
 * a new Controls.
 */
#include "frontend/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace digsite {

namespace {

// Names SDL does not know are dropped; if none is left, that side of the axis is never pressed by
// a key.
std::vector<SDL_Scancode> scancodes(const std::vector<std::string>& names) {
    std::vector<SDL_Scancode> out;
    for (const std::string& n : names)
        if (SDL_Scancode s = SDL_GetScancodeFromName(n.c_str()); s != SDL_SCANCODE_UNKNOWN)
            out.push_back(s);
    return out;
}

std::vector<SDL_GameControllerButton> padButtons(const std::vector<std::string>& names) {
    std::vector<SDL_GameControllerButton> out;
    for (const std::string& n : names)
        if (auto b = SDL_GameControllerGetButtonFromString(n.c_str());
            b != SDL_CONTROLLER_BUTTON_INVALID)
            out.push_back(b);
    return out;
}

}  // namespace

Controls::Controls(const Bindings& bindings) {
    for (const auto& [name, b] : bindings.axes) {
        Axis a;
        a.name = name;
        a.negative = scancodes(b.negativeKeys);
        a.positive = scancodes(b.positiveKeys);
        if (!b.padAxis.empty()) {
            // A leading minus reverses the stick: "-lefty" becomes the axis "lefty" with
            // padFlipped set. A name SDL does not know gives the invalid axis, which axes() skips.
            a.padFlipped = b.padAxis[0] == '-';
            const std::string bare = a.padFlipped ? b.padAxis.substr(1) : b.padAxis;
            a.padAxis = SDL_GameControllerGetAxisFromString(bare.c_str());
        }
        a.padNegative = padButtons(b.padNegative);
        a.padPositive = padButtons(b.padPositive);
        a.snap = b.snap;
        axes_.push_back(std::move(a));
    }
}

std::vector<std::pair<std::string, float>> Controls::axes(
    const DeviceState& devices, const std::vector<std::pair<std::string, float>>& held) const {
    std::vector<std::pair<std::string, float>> out;
    out.reserve(axes_.size());
    for (const Axis& a : axes_) {
        const auto touch = std::find_if(held.begin(), held.end(),
                                        [&](const auto& h) { return h.first == a.name; });
        // The first held entry with this name wins and is passed on as it is, without the clamp
        // below.
        if (touch != held.end()) {
            out.emplace_back(a.name, touch->second);
            continue;
        }
        float v = 0.0f;
        // Calling an empty std::function throws, so each query is tested first; without a
        // controller the pad ones are unset.
        if (devices.key) {
            for (SDL_Scancode k : a.positive)
                if (devices.key(k)) {
                    v += 1.0f;
                    // Two keys bound to the same side count once, while opposite sides cancel out.
                    break;
                }
            for (SDL_Scancode k : a.negative)
                if (devices.key(k)) {
                    v -= 1.0f;
                    break;
                }
        }
        if (devices.padButton) {
            for (auto b : a.padPositive)
                if (devices.padButton(b)) {
                    v += 1.0f;
                    break;
                }
            for (auto b : a.padNegative)
                if (devices.padButton(b)) {
                    v -= 1.0f;
                    break;
                }
        }
        if (devices.padAxis && a.padAxis != SDL_CONTROLLER_AXIS_INVALID) {
            float stick = devices.padAxis(a.padAxis);
            if (a.padFlipped) stick = -stick;
            // The dead zone comes before snapping. A stick at 0.15 gives 0; at 0.3 it gives 0.3,
            // or 0 with snap; at -0.6 with snap it gives -1.
            if (std::fabs(stick) < kStickDeadZone) stick = 0.0f;
            if (a.snap && stick != 0.0f)
                stick = std::fabs(stick) >= 0.5f ? std::copysign(1.0f, stick) : 0.0f;
            v += stick;
        }
        // Devices add up before the clamp: a positive key with the stick at 0.7 makes 1.7, which
        // becomes 1.
        out.emplace_back(a.name, std::clamp(v, -1.0f, 1.0f));
    }
    return out;
}

void Controls::apply(Input& input, const DeviceState& devices,
                     const std::vector<std::pair<std::string, float>>& held) const {
    // Bound axes are written each frame even at 0, so letting go of a key brings its axis back to
    // rest.
    for (const auto& [name, value] : axes(devices, held)) input.setAxis(name, value);
    // A control on screen may hold an axis no binding names; it still reaches the scripts.
    for (const auto& [name, value] : held)
        if (std::none_of(axes_.begin(), axes_.end(), [&](const Axis& a) { return a.name == name; }))
            input.setAxis(name, value);
}

}  // namespace digsite
