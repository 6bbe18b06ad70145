#pragma once
// The fire hydrant of level 5, lifted by the magnet picker and set on its place. The
// magnet's touch removes the hydrant's child 0, hangs the hydrant under the magnet's parent
// and, once it is there, lights its place; the place's touch seats it at the place's
// origin. There is no picked-up flag: every new magnet touch repeats the pick-up, removing
// whatever child 0 the hydrant has by then.
// Sits on the hydrant, which carries a BoxCollider and a child 0. The magnet is tagged
// "Magnet" and has a parent; the place is tagged "PipePlace" with a Renderer and a BoxCollider.
// Level content sets: `HPos` / `HRot` (the pose under the magnet's parent) and `Indicator`
// (inactive at first).

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class HydrantPick final : public Behaviour {
    DIGSITE_COMPONENT(HydrantPick)
public:
    glm::vec3 HPos{0.0f};
    glm::vec3 HRot{0.0f};
    Ref<GameObject> Indicator;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<HydrantPick>& type);

private:
    void pickUp(GameObject& magnet);
    void setDown(GameObject& place);
};

}  // namespace digsite
