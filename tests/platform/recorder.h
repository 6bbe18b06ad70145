#pragma once
// A behaviour that writes every hook it receives as "Hook:Name" into a shared trace, so a
// test can assert a whole sequence at once.

#include <string>
#include <vector>

#include "platform/engine.h"

namespace digsite::testing {

using Trace = std::vector<std::string>;

class Recorder : public Behaviour {
    DIGSITE_COMPONENT(Recorder)
public:
    Recorder(Trace& trace, std::string label) : trace_(trace), label_(std::move(label)) {}
    std::function<void()> onAwake, onStart, onUpdate, onEnable, onDisable;

    void Awake() override { hook("Awake", onAwake); }
    void OnEnable() override { hook("OnEnable", onEnable); }
    void Start() override { hook("Start", onStart); }
    void Update() override { hook("Update", onUpdate); }
    void OnDisable() override { hook("OnDisable", onDisable); }
    void OnDestroy() override { trace_.push_back("OnDestroy:" + label_); }

private:
    void hook(const char* name, const std::function<void()>& extra) {
        trace_.push_back(std::string(name) + ":" + label_);
        if (extra) extra();
    }
    Trace& trace_;
    std::string label_;
};

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace digsite::testing
