#pragma once
// The platform services the scripts call. Each is an interface; the headless set records
// every call in the engine's call journal, the windowed set draws or plays it.

namespace digsite {

struct Services {
    virtual ~Services() = default;
};

}  // namespace digsite
