#pragma once
// The pipe on the parked loader of level 4, lifted by the magnet picker and set down between
// the buildings. The magnet's touch hangs it under the magnet's parent and, once it is there,
// lights its destination; the destination's touch swaps to a fixed camera and lays the pipe
// exactly where the destination marker stands at that moment.
// Sits on the pipe, which carries a BoxCollider. The magnet is tagged "Magnet" and has a
// parent; the destination is tagged "PipePlace", has a Renderer, a BoxCollider and a parent.
// Level content sets: `MPos` / `MRot` (the pose under the magnet's parent), `Detector`
// (inactive at first), `PickerCam` and `AnimCam`.

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class LoaderPipe final : public Behaviour {
    DIGSITE_COMPONENT(LoaderPipe)
public:
    glm::vec3 MPos{0.0f};
    glm::vec3 MRot{0.0f};
    Ref<GameObject> Detector;
    Ref<GameObject> PickerCam;
    Ref<GameObject> AnimCam;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<LoaderPipe>& type);

private:
    void pickUp(GameObject& magnet);
    void setDown(GameObject& place);
};

}  // namespace digsite
