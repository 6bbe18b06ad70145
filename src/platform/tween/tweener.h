#pragma once
// Tweens of an object's local position (whole or one axis), local rotation and local scale,
// over game time. A tween is a pure function of its elapsed time: it starts from the
// property's value at the moment it is started and ends on the exact target. Tweens on the
// same property all run; each frame they are applied in start order, so the later governs.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/handle.h"
#include "platform/time/routine.h"

namespace digsite {

class Engine;
class GameObject;
class Component;

using TweenId = std::uint64_t;

enum class Ease : std::uint8_t { OutQuad, Linear };
float applyEase(Ease ease, float t);

enum class TweenProperty : std::uint8_t {
    Position,
    PositionX,
    PositionY,
    PositionZ,
    Rotation,
    Scale
};

struct TweenOptions {
    std::function<void()> onComplete;
    Handle owner;  // the component named in the ERROR line if the action throws
    Ease ease = Ease::OutQuad;

    static TweenOptions then(std::function<void()> onComplete, Handle owner = {}) {
        return {std::move(onComplete), owner, Ease::OutQuad};
    }
};

class Tweener {
public:
    using Options = TweenOptions;
    explicit Tweener(Engine& engine) : engine_(engine) {}

    TweenId moveLocal(GameObject& target, const glm::vec3& to, float seconds, Options options = {});
    // axis: 0 = x, 1 = y, 2 = z
    TweenId moveLocalAxis(GameObject& target, int axis, float to, float seconds,
                          Options options = {});
    // Euler target in degrees; turns the shortest way.
    TweenId rotateLocal(GameObject& target, const glm::vec3& toDegrees, float seconds,
                        Options options = {});
    TweenId scaleLocal(GameObject& target, const glm::vec3& to, float seconds,
                       Options options = {});

    bool isRunning(TweenId id) const;
    // Fires when the tween completes (not when it is dropped with its object).
    Signal completion(TweenId id);
    std::size_t runningCount() const { return tweens_.size() + started_.size(); }

    // Frame step 5. Tweens started during the step advance from the next frame on.
    void advance(float deltaSeconds);

private:
    struct Tween {
        TweenId id;
        Handle target;
        TweenProperty property;
        glm::vec3 from, to;
        glm::quat fromRotation, toRotation;
        float seconds;
        float elapsed = 0.0f;
        Options options;
        std::optional<Signal> done;
    };
    TweenId add(GameObject& target, TweenProperty property, const glm::vec3& to, float seconds,
                Options options);
    static void apply(GameObject& object, const Tween& tween, float eased);
    Tween* find(TweenId id);

    Engine& engine_;
    std::vector<Tween> tweens_;
    std::vector<Tween> started_;  // started during advance()
    bool advancing_ = false;
    TweenId nextId_ = 1;
};

}  // namespace digsite
