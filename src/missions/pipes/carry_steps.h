#pragma once
// What the pipe and parking scripts share: the lookups their steps make on level content (a
// component an object must carry, a child by index, a parent, the level number, the
// instruction popup) and "attach", the move every load makes onto its carrier or its place.
//
// A lookup that finds nothing throws, naming the object and what was looked for, so the
// engine's guard writes one ERROR line and the steps already done stay done. The raw
// pointers GameObject hands out (child, parent) would otherwise crash on the first scene
// that lacks one.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/scene/game_object.h"
#include "platform/tween/tweener.h"

namespace digsite {

class Behaviour;

namespace missions {

// Child `index` of object; throws naming the object, the index and the child's role
// ("Game/Place has no child 0 (its highlight)").
GameObject& childAt(const GameObject& object, int index, std::string_view role);

// The parent of object; throws naming the object and the parent's role when it is a root.
GameObject& parentOf(const GameObject& object, std::string_view role);

// The level being played, read afresh from the progress store.
int currentLevel();

// Shows text for `seconds` on the RunTimeInst popup that `holder` carries.
void showInstruction(const GameObject& holder, const std::string& text, int seconds);

// Starts, at the same moment, a tween of load's local position to `position` and one of its
// local rotation to `rotation` (Euler degrees, the shortest way), both over `seconds`, owned
// by `script`. onComplete hangs on the rotation tween, which is the id returned.
TweenId tweenPose(Behaviour& script, GameObject& load, const glm::vec3& position,
                  const glm::vec3& rotation, float seconds, std::function<void()> onComplete = {});

// Attach: re-parents load under carrier keeping its world pose, then tweenPose.
TweenId attach(Behaviour& script, GameObject& load, GameObject& carrier, const glm::vec3& position,
               const glm::vec3& rotation, float seconds, std::function<void()> onComplete = {});

}  // namespace missions
}  // namespace digsite
