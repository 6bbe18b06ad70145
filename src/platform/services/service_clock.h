#pragma once
// Headless services keep time with the engine's scheduler, so a fade or a closing video ends
// in the same frame phase and in the same (due time, sequence) order as the scripts' own
// delayed calls. The scheduler wants a component to own each delayed call; the clock gives the
// services one: a component on a detached object, outside the scene (no hooks, never found by
// searches, untouched by scene loads), living as long as the engine. The alternative, a
// per-frame hook for services in the engine, would add a phase to the frame contract.

#include <functional>

#include "platform/scene/handle.h"

namespace digsite {

class Component;
class Engine;
class GameObject;

class ServiceClock {
public:
    explicit ServiceClock(Engine& engine);
    // Cancels what is still scheduled: the calls point into services that die with the clock.
    ~ServiceClock();
    ServiceClock(const ServiceClock&) = delete;
    ServiceClock& operator=(const ServiceClock&) = delete;

    // Runs `call` in the scheduler step once `delaySeconds` of game time have passed. Never
    // inside this call: a delay of 0 means the next scheduler step (this frame's when called
    // from Update, the next frame's when called from the scheduler step or between frames).
    void after(double delaySeconds, std::function<void()> call);
    // Game time now.
    double now() const;

private:
    Engine& engine_;
    Ref<GameObject> anchor_;
    Ref<Component> owner_;
};

}  // namespace digsite
