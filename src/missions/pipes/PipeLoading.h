#pragma once
// One pipe of a series that a magnet loads onto a loader's bed. The magnet's touch hangs
// the pipe under the magnet's parent; a slot's touch (tag "LoaderPlace") lays it on the bed,
// in the slot's parent, and switches the pipe's own volume off for good. The series is a
// chain through `next`: only the first pipe's volume is on at first, and each pipe laid
// enables the next one's, so pipe k+1 cannot be lifted before pipe k is down. The slot stays
// lit and live for the next pipe; the last pipe puts its light out.
// Sits on the pipe, which carries a BoxCollider. The magnet and the slot have parents; the
// slot has a Renderer.
// Level content sets: `LPos` / `LRot` (the pose on the bed), `next` (the next pipe, with a
// BoxCollider; unused on the last) and `isLast`. `isPicked` (false at first) says the pipe
// hangs on the magnet.

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class PipeLoading final : public Behaviour {
    DIGSITE_COMPONENT(PipeLoading)
public:
    glm::vec3 LPos{0.0f};
    glm::vec3 LRot{0.0f};
    Ref<GameObject> next;
    bool isLast = false;
    bool isPicked = false;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<PipeLoading>& type);

private:
    void pickUp(GameObject& magnet);
    void setDown(GameObject& slot);
};

}  // namespace digsite
