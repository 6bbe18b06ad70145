#pragma once
// Components live on game objects. Every script derives from Behaviour and overrides the
// hooks it needs; the engine calls them in the frame's order, each call guarded so a
// script fault becomes one ERROR log line instead of a crash.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/handle.h"
#include "platform/time/routine.h"
#include "platform/tween/tweener.h"

namespace digsite {

class Collider;
class Engine;
class GameObject;
class Log;
struct Time;

// Declares a component's type name: the name content files and error lines use.
#define DIGSITE_COMPONENT(Name)                          \
public:                                                  \
    static constexpr std::string_view kTypeName = #Name; \
    std::string_view typeName() const override {         \
        return kTypeName;                                \
    }

class Component : public Object {
public:
    ~Component() override;

    virtual std::string_view typeName() const = 0;

    GameObject& gameObject() const { return *gameObject_; }
    Handle<Component> handle() const { return *this; }
    Engine& engine() const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The per-frame hooks. The base versions do nothing but note that this type has no such
    // hook, so the engine stops calling it (an override therefore never calls the base).
    virtual void FixedUpdate() { emptyHooks_ |= kNoFixedUpdate; }
    virtual void Update() { emptyHooks_ |= kNoUpdate; }
    virtual void LateUpdate() { emptyHooks_ |= kNoLateUpdate; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not since
    bool startPending_ = false;
    static constexpr std::uint8_t kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
    std::uint8_t emptyHooks_ = 0;
    std::size_t liveIndex_ = 0;
};

// The base of behaviour scripts: routines, delayed calls and the usual shortcuts.
class Behaviour : public Component {
public:
    // Runs the routine at once up to its first wait. Does nothing but log an ERROR line when
    // this object is not active in the hierarchy.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines();

    // Delayed calls in game time; they run even while the object is inactive and end only
    // with the component's destruction or a cancel.
    void invoke(std::function<void()> call, float delaySeconds);
    void invokeRepeating(std::function<void()> call, float delaySeconds, float rateSeconds);
    void cancelInvokes();

    // Tweens owned by this script: an error in the completion action names it.
    TweenId moveLocal(GameObject& target, const glm::vec3& to, float seconds,
                      std::function<void()> onComplete = {});
    TweenId moveLocalAxis(GameObject& target, int axis, float to, float seconds,
                          std::function<void()> onComplete = {});
    TweenId rotateLocal(GameObject& target, const glm::vec3& toDegrees, float seconds,
                        std::function<void()> onComplete = {});
    TweenId scaleLocal(GameObject& target, const glm::vec3& to, float seconds,
                       std::function<void()> onComplete = {});
    // `co_await tweenDone(id)`: resumes when the tween completes (at once if it is over).
    Signal tweenDone(TweenId id);

    Log& log() const;
    const Time& time() const;
    // Destroyed at the end of the frame, with its children.
    void destroy(GameObject& object);
};

}  // namespace digsite
