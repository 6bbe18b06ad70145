#pragma once
// The engine's view of physics: one step at the fixed step size, after which the buffered
// trigger events are delivered. The Bullet world implements it.

namespace digsite {

class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    // Advances the world by seconds and delivers the trigger events of this step.
    virtual void step(float seconds) = 0;
};

}  // namespace digsite
