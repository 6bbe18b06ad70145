/*
 * Gives the earthworks scripts checked access to children, the current level and the two turns
 * that begin and end a load.
 */
#include "missions/earthworks/bucket_steps.h"

#include "core/Preferences.h"
#include "platform/scene/component.h"

namespace digsite::earthworks {

GameObject& childAt(const GameObject& parent, int index, std::string_view role) {
    GameObject* child = parent.child(index);
    if (!child)
        throw std::runtime_error(parent.path() + " has no child " + std::to_string(index) +
                                 " (its " + std::string(role) + ")");
    return *child;
}

int currentLevel() {
    return Preferences::Instance()->Level();
}

TweenId digStart(Behaviour& bucket, std::function<void()> playDust,
                 std::function<void()> onTurned) {
    GameObject& self = bucket.gameObject();
    // Looked up first, so a bucket without a load child throws before dust is scheduled or a turn
    // starts. The dust delay then runs alongside the turn, not after it.
    childAt(self, kLoadChild, "load").setActive(true);
    bucket.invoke(std::move(playDust), kDustDelaySeconds);
    return bucket.rotateLocal(self, kDigTurn, kTurnSeconds, std::move(onTurned));
}

TweenId returnTween(Behaviour& bucket) {
    return bucket.rotateLocal(bucket.gameObject(), kRest, kTurnSeconds);
}

}  // namespace digsite::earthworks
