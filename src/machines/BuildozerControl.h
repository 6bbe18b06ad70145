#pragma once
// The bulldozer's front gear: once per physics step the arm axis turns the piston arm, the
// hand axis turns the hand and the forearm axis slides the piston rod 0.03 units along its
// local y, each while inside its limits; an optional projector is kept at the world position
// of `pos`.
// Level content sets: `Piston`, `hand`, `PistonChild`, their limits (degrees for the turning
// joints, length units for the rod), the step vector `value`, and optionally `projector` and
// `pos`. `bodyClip`, `audBody`, `handObj`, `objPosition`, `pickParent` and `pickObject` are
// carried for the content.
// The piston arm compares its raw 0..360 angle: its limits must lie within one turn that
// does not cross 0.

#include <string>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class AudioSource;
template <class T>
class TypeBuilder;

class BuildozerControl final : public Behaviour {
    DIGSITE_COMPONENT(BuildozerControl)
public:
    static constexpr glm::vec3 kPistonSlide{0.0f, 0.03f, 0.0f};

    Ref<GameObject> Piston;
    Ref<GameObject> hand;
    Ref<GameObject> PistonChild;
    float minPiston = 0.0f;
    float maxPiston = 0.0f;
    float minPistonPos = 0.0f;
    float maxPistonPos = 0.0f;
    float minHand = 0.0f;
    float maxHand = 0.0f;
    int StatePiston = 0;
    int StateHand = 0;
    int StatePistonMov = 0;
    std::string bodyClip;
    Ref<AudioSource> audBody;

private:
    float angle = 0.0f;

public:
    Ref<GameObject> handObj;
    Ref<GameObject> objPosition;
    Ref<GameObject> pickParent;
    Ref<GameObject> pickObject;
    Ref<GameObject> projector;
    Ref<GameObject> pos;
    glm::vec3 value{0.0f};

    void FixedUpdate() override;

    static void describe(TypeBuilder<BuildozerControl>& type);
};

}  // namespace digsite
