#pragma once
// Glue for machines that several levels share. A machine named by the start-up component
// (one `Excavator`, one `MobileMagnetCrane`, one `Loader` for every level that drives it) can
// sit in no single level root, so the shared machines wait, switched off, under the scene's
// `Fleet`. A level root carries one of these: when the level manager switches the root on, it
// puts `placed` at the level's starting pose (local, in its parent's space; left alone when
// `placed` is empty) and then switches on every object of `cast`.
// A script that parks a shared machine at a fixed pose in its parent's space (level 8's
// `Lev8Parking`) needs a parent of that level's own, turned and moved so the pose lands on its
// site: `holder` names it, and `placed` moves under it before it is placed. The fleet's parent
// stays the other levels' one, since each level starts from a fresh scene load.
// Level content sets: `cast`, and optionally `placed`, `holder`, `position`, `rotation`.

#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class LevelCast final : public Behaviour {
    DIGSITE_COMPONENT(LevelCast)
public:
    std::vector<Ref<GameObject>> cast;
    Ref<GameObject> placed;
    Ref<GameObject> holder;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};

    // Awake rather than Start: the machines must stand in place and be awake before the
    // start-up component's scene-start step hands one of them to the player.
    void Awake() override;

    static void describe(TypeBuilder<LevelCast>& type);
};

}  // namespace digsite
