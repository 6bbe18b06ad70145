#pragma once
// The new pipe in the van of level 3, carried by the worker on foot to the broken pipe. The
// worker's touch puts it in his hand (he takes the carrying pose and keeps it) and, once it
// is there, lights its destination; the destination's touch sets it down there and the leak
// stops. Touching the pipe again while carrying it re-attaches it with a fresh move.
// Sits on the pipe, whose BoxCollider the content authors off until Level3Parking enables
// it. The worker is tagged "Player" and carries an Animator with the flag "hold"; the
// destination is tagged "PipePlace" and has a parent.
// Level content sets: `HandPos` / `HandRot` (the pose in the hand), `PPos` / `PRot` (the
// pose at the destination), `Hand`, `PlaceDetector` (inactive at first) and `Water`.

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class VanPipe final : public Behaviour {
    DIGSITE_COMPONENT(VanPipe)
public:
    glm::vec3 HandPos{0.0f};
    glm::vec3 HandRot{0.0f};
    glm::vec3 PPos{0.0f};
    glm::vec3 PRot{0.0f};
    Ref<GameObject> Hand;
    Ref<GameObject> PlaceDetector;
    Ref<GameObject> Water;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<VanPipe>& type);

private:
    void pickUp(GameObject& worker);
    void setDown(GameObject& place);
};

}  // namespace digsite
