#pragma once
// Input as named axes in -1..1. The front end (touch controls, keys, pads) or the scenario
// runner writes the snapshot; scripts only read it.

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/input/bindings.h"

namespace digsite {

class Input {
public:
    // 0 for an axis nobody has set.
    float axis(std::string_view name) const;
    // Clamped to -1..1.
    void setAxis(std::string_view name, float value);
    void clear() { axes_.clear(); }

    // The bindings the player plays with and the device they used last, for what the
    // interface says about the keys (the controls legend); whoever feeds the input sets them.
    const Bindings& bindings() const { return bindings_; }
    void setBindings(Bindings bindings) {
        bindings_ = std::move(bindings);
        ++bindingsVersion_;
    }
    Bindings& editBindings() {
        ++bindingsVersion_;
        return bindings_;
    }
    // Grows with every change of the bindings (the window rebuilds its controls and saves).
    int bindingsVersion() const { return bindingsVersion_; }
    // A remap waiting for the player's next key or button: "axis NAME +", "axis NAME -" or
    // "action NAME"; empty when none. The menu input gives it the next press.
    const std::string& capture() const { return capture_; }
    void setCapture(std::string binding) { capture_ = std::move(binding); }
    InputDevice lastDevice() const { return lastDevice_; }
    void setLastDevice(InputDevice device) { lastDevice_ = device; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, float, Hash, std::equal_to<>> axes_;
    Bindings bindings_ = defaultBindings();
    InputDevice lastDevice_ = InputDevice::Keyboard;
    int bindingsVersion_ = 0;
    std::string capture_;
};

}  // namespace digsite
