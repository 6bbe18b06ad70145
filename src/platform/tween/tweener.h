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
    Handle<Component> owner;  // the component named in the ERROR line if the action throws
    Ease ease = Ease::OutQuad;

    static TweenOptions then(std::function<void()> onComplete, Handle<Component> owner = {}) {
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
    std::size_t runningCount() const { return tweens_.size() - gaps_ + started_.size(); }

    // Frame step 5. Tweens started during the step advance from the next frame on.
    void advance(float deltaSeconds);

private:
    // The per-frame part of a tween, plain data: a frame walks a flat array of these and
    // closes gaps by copying. What only a completion needs (its action, its signal) waits in
    // `ends_`, named by index.
    struct Tween {
        TweenId id;
        Handle<GameObject> target;
        TweenProperty property;
        Ease ease;
        glm::vec3 from, to;
        glm::quat fromRotation, toRotation;
        float seconds;
        float elapsed = 0.0f;
        std::uint32_t end = kNoEnd;  // index into ends_
        // A turn's slerp terms, fixed at its start: the way towards the target (the target or
        // its negation, the shorter), the angle between them (below 0: close enough to blend
        // linearly) and its sine.
        glm::quat towards{1.0f, 0.0f, 0.0f, 0.0f};
        float angle = -1.0f;
        float sinAngle = 0.0f;
    };
    struct End {
        std::function<void()> onComplete;
        Handle<Component> owner;
        std::optional<Signal> done;
    };
    static constexpr std::uint32_t kNoEnd = ~std::uint32_t(0);

    TweenId add(GameObject& target, TweenProperty property, const glm::vec3& to, float seconds,
                Options options);
    static void apply(GameObject& object, const Tween& tween, float eased);
    Tween* find(TweenId id);
    std::uint32_t newEnd();
    End takeEnd(std::uint32_t index);

    Engine& engine_;
    std::vector<Tween> tweens_;  // in start order; ended ones keep id 0 until compacted
    std::size_t gaps_ = 0;
    std::vector<Tween> started_;  // started during advance()
    std::vector<End> ends_;
    std::vector<std::uint32_t> freeEnds_;
    bool advancing_ = false;
    TweenId nextId_ = 1;
};

}  // namespace digsite
