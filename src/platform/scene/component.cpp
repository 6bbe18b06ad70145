/*
 * Connects components to the engine that their game object belongs to. The object pointer is the
 * only route there, so everything except the enabled flag needs a component that is already
 * attached. Behaviour keeps no list of its routines, delayed calls or tweens: it passes itself to
 * the engine's services as owner, and the bulk stops hand over that same owner.
 */
#include "platform/scene/component.h"

#include "platform/engine.h"

namespace digsite {

Component::~Component() = default;

Engine& Component::engine() const {
    return gameObject_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->isActiveInHierarchy();
}

// The flag is stored before the engine is told, so isActiveAndEnabled already gives the new answer
// during the call. Setting the present value again does nothing, so the hooks are not triggered
// twice.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_) return;  // not on an object yet (a constructor's default)
    Engine& e = engine();
    // With the object inactive or outside the engine, only the flag changes here.
    if (!gameObject_->isActiveInHierarchy() || !gameObject_->inEngine_) return;
    if (enabled)
        e.activateComponent(*this);
    else
        e.deactivateComponent(*this, false);
}

RoutineId Behaviour::startRoutine(Routine routine) {
    if (!gameObject().isActiveInHierarchy()) {
        engine().reportError(this, "startRoutine",
                             "cannot start a routine while the object is inactive");
        // 0 stands for no routine here; the one handed in is dropped without being started.
        return 0;
    }
    return engine().scheduler().start(std::move(routine), *this);
}

void Behaviour::stopRoutine(RoutineId id) {
    engine().scheduler().stop(id);
}

void Behaviour::stopRoutines() {
    engine().scheduler().stopAll(*this);
}

void Behaviour::invoke(std::function<void()> call, float delaySeconds) {
    engine().scheduler().invoke(*this, std::move(call), delaySeconds);
}

// Same scheduler call as invoke, with the rate as an extra argument; cancelInvokes covers both
// kinds, while stopRoutines goes through a separate call.
void Behaviour::invokeRepeating(std::function<void()> call, float delaySeconds, float rateSeconds) {
    engine().scheduler().invoke(*this, std::move(call), delaySeconds, rateSeconds);
}

void Behaviour::cancelInvokes() {
    engine().scheduler().cancelAll(*this);
}

TweenId Behaviour::moveLocal(GameObject& target, const glm::vec3& to, float seconds,
                             std::function<void()> onComplete) {
    // The handle travels with the completion action to name its owner, which may be a different
    // object from the target.
    return engine().tweens().moveLocal(target, to, seconds,
                                       TweenOptions::then(std::move(onComplete), handle()));
}

TweenId Behaviour::moveLocalAxis(GameObject& target, int axis, float to, float seconds,
                                 std::function<void()> onComplete) {
    return engine().tweens().moveLocalAxis(target, axis, to, seconds,
                                           TweenOptions::then(std::move(onComplete), handle()));
}

TweenId Behaviour::rotateLocal(GameObject& target, const glm::vec3& toDegrees, float seconds,
                               std::function<void()> onComplete) {
    return engine().tweens().rotateLocal(target, toDegrees, seconds,
                                         TweenOptions::then(std::move(onComplete), handle()));
}

TweenId Behaviour::scaleLocal(GameObject& target, const glm::vec3& to, float seconds,
                              std::function<void()> onComplete) {
    return engine().tweens().scaleLocal(target, to, seconds,
                                        TweenOptions::then(std::move(onComplete), handle()));
}

Signal Behaviour::tweenDone(TweenId id) {
    return engine().tweens().completion(id);
}

Log& Behaviour::log() const {
    return engine().log();
}

const Time& Behaviour::time() const {
    return engine().time();
}

void Behaviour::destroy(GameObject& object) {
    engine().destroy(object);
}

}  // namespace digsite
