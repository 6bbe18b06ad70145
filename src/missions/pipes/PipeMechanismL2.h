#pragma once
// The pipe of level 2, lifted by the magnet crane onto its place. The magnet's touch takes
// the pipe under the magnet (whose collision volume goes off, so it lifts nothing else); the
// place's touch sets it down under the place's grandparent, places the worker where the
// bulldozer task will need him, lights the excavator's parking marker and, once the pipe has
// settled, asks the player to park.
// Sits on the pipe, which carries a trigger volume. The place is tagged "PipePlace" and has
// a Renderer, a BoxCollider, a child 0 (its highlight) and a grandparent.
// Level content sets: `Mpos` / `MRot` (the pose under the magnet), `PPos` / `PRot` (the pose
// at the place), `Worker`, `ExcParking` (inactive at first) and `RuntimeInstr` (carries the
// RunTimeInst popup).

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class PipeMechanismL2 final : public Behaviour {
    DIGSITE_COMPONENT(PipeMechanismL2)
public:
    glm::vec3 Mpos{0.0f};
    glm::vec3 MRot{0.0f};
    glm::vec3 PPos{0.0f};
    glm::vec3 PRot{0.0f};
    Ref<GameObject> Worker;
    Ref<GameObject> ExcParking;
    Ref<GameObject> RuntimeInstr;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<PipeMechanismL2>& type);

private:
    void pickUp(GameObject& magnet);
    void setDown(GameObject& place);
};

}  // namespace digsite
