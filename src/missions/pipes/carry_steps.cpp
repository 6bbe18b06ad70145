/*
 * Helpers for moving loads between carriers. The lookups turn a null child or parent into an
 * exception that carries the object's path, so callers can use the returned reference without a
 * check, and attach builds on tweenPose by changing the parent first.
 */
#include "missions/pipes/carry_steps.h"

#include "core/Preferences.h"
#include "level/RunTimeInst.h"
#include "platform/scene/component.h"

namespace digsite::missions {

GameObject& childAt(const GameObject& object, int index, std::string_view role) {
    GameObject* child = object.child(index);
    if (!child)
        throw std::runtime_error(object.path() + " has no child " + std::to_string(index) +
                                 " (its " + std::string(role) + ")");
    return *child;
}

GameObject& parentOf(const GameObject& object, std::string_view role) {
    GameObject* parent = object.parent();
    if (!parent)
        throw std::runtime_error(object.path() + " has no parent (" + std::string(role) + ")");
    return *parent;
}

int currentLevel() {
    return Preferences::Instance()->Level();
}

void showInstruction(const GameObject& holder, const std::string& text, int seconds) {
    holder.requireComponent<RunTimeInst>().ShowInst(text, seconds);
}

TweenId tweenPose(Behaviour& script, GameObject& load, const glm::vec3& position,
                  const glm::vec3& rotation, float seconds, std::function<void()> onComplete) {
    // Both tweens start together and last equally long, so the callback on the rotation alone
    // marks the end of the whole move.
    script.moveLocal(load, position, seconds);
    return script.rotateLocal(load, rotation, seconds, std::move(onComplete));
}

TweenId attach(Behaviour& script, GameObject& load, GameObject& carrier, const glm::vec3& position,
               const glm::vec3& rotation, float seconds, std::function<void()> onComplete) {
    // The parent changes first because position and rotation are local to the carrier; the tween
    // then starts from where the load already is.
    load.setParent(&carrier);
    return tweenPose(script, load, position, rotation, seconds, std::move(onComplete));
}

}  // namespace digsite::missions
