#pragma once
// What the bucket, grab and tool scripts of the earthworks missions share: the children they
// address by index, the dig start, the return tween and their timings. Each script keeps its
// own PlayDust / StopDust / Tovrin, since content and the delayed calls name them per script.
//
// Rotation tweens of a bucket are never cancelled: a later one started while an earlier one
// runs simply governs the pose (the tween service applies them in start order), which is how
// a dump and its return tween started together turn the bucket straight back.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/scene/game_object.h"
#include "platform/tween/tweener.h"

namespace digsite {

class Behaviour;

namespace earthworks {

constexpr glm::vec3 kDigTurn{61.0f, 0.0f, 0.0f};
constexpr glm::vec3 kRest{0.0f, 0.0f, 0.0f};
constexpr float kTurnSeconds = 1.0f;
constexpr float kDustDelaySeconds = 0.1f;
constexpr float kDustSeconds = 5.0f;
constexpr float kCompleteDelaySeconds = 3.0f;

// The bucket's fixed children.
constexpr int kLoadChild = 0;
constexpr int kDustChild = 1;
constexpr int kSecondDustChild = 2;
// A dump place's child 0 is its pile.
constexpr int kPileChild = 0;

// Child `index` of parent; throws naming the object, the index and what the child is for
// ("Game/Excavator/Bucket has no child 1 (its dust effect)").
GameObject& childAt(const GameObject& parent, int index, std::string_view role);

// The level being played, read afresh from the progress store.
int currentLevel();

// Dig start: shows the load (child 0), runs playDust 0.1 seconds later and turns the bucket
// to (61, 0, 0) over 1 second; onTurned runs when that turn ends.
TweenId digStart(Behaviour& bucket, std::function<void()> playDust,
                 std::function<void()> onTurned = {});

// Turns the bucket back to (0, 0, 0) over 1 second.
TweenId returnTween(Behaviour& bucket);

}  // namespace earthworks
}  // namespace digsite
