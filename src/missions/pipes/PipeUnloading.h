#pragma once
// One pipe of a series that a magnet unloads into slots on the ground. The magnet's touch
// hangs the pipe under the magnet's parent; a slot's touch (tag "LoaderPlace") seats it in
// the slot itself at full scale, puts the slot out (light and volume) and switches the
// pipe's own volume off for good. The series is a chain through `next`: only the first
// pipe's volume is on at first, and each pipe seated enables the next one's and lights the
// next slot, so pipe k+1 cannot be lifted before pipe k is down.
// Sits on the pipe, which carries a BoxCollider. The magnet has a parent; the slot has a
// Renderer and a BoxCollider.
// Level content sets: `LPos` / `LRot` (the pose in the slot), `next` (the next pipe, with a
// BoxCollider), `NextIndicator` (the next slot's highlight; both unused on the last) and
// `isLast`. `isPicked` (false at first) says the pipe hangs on the magnet.

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class PipeUnloading final : public Behaviour {
    DIGSITE_COMPONENT(PipeUnloading)
public:
    glm::vec3 LPos{0.0f};
    glm::vec3 LRot{0.0f};
    Ref<GameObject> next;
    Ref<GameObject> NextIndicator;
    bool isPicked = false;
    bool isLast = false;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<PipeUnloading>& type);

private:
    void pickUp(GameObject& magnet);
    void setDown(GameObject& slot);
};

}  // namespace digsite
