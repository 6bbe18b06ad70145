#pragma once
// Input as named axes in -1..1. The front end (touch controls, keys, pads) or the scenario
// runner writes the snapshot; scripts only read it.

#include <string>
#include <string_view>
#include <unordered_map>

namespace digsite {

class Input {
public:
    // 0 for an axis nobody has set.
    float axis(std::string_view name) const;
    // Clamped to -1..1.
    void setAxis(std::string_view name, float value);
    void clear() { axes_.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, float, Hash, std::equal_to<>> axes_;
};

}  // namespace digsite
