#pragma once
// The excavator's arm: once per physics step the four arm axes turn the upper body, the upper
// arm, the forearm and the bucket one fixed step each, while each joint is inside its limits.
// Level content sets: the joints `body`, `lBow`, `arm` and `hand` (the bucket, with its box
// collider), the limits of each in degrees, the step vectors `value` (upper arm, forearm and
// bucket) and `bodyvalue` (upper body); `bodyClip` and `audBody` are carried for the content.
// The bucket's box collider is switched on 5 seconds after the machine starts, so content may
// author it off to keep a bucket that rests on the ground from digging before play begins.

#include <string>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class AudioSource;
template <class T>
class TypeBuilder;

class ExcavatorControl final : public Behaviour {
    DIGSITE_COMPONENT(ExcavatorControl)
public:
    Ref<GameObject> body;
    Ref<GameObject> lBow;
    Ref<GameObject> arm;
    Ref<GameObject> hand;
    float minBody = 0.0f;
    float maxBody = 0.0f;
    float minLBow = 0.0f;
    float maxLBow = 0.0f;
    float minArm = 0.0f;
    float maxArm = 0.0f;
    float minHand = 0.0f;
    float maxHand = 0.0f;
    int StateBody = 0;
    int StateLBow = 0;
    int StateArm = 0;
    int StateHand = 0;
    std::string bodyClip;
    Ref<AudioSource> audBody;

private:
    float angle = 0.0f;

public:
    glm::vec3 value{0.0f};
    glm::vec3 bodyvalue{0.0f};

    void Start() override;
    void FixedUpdate() override;

    static void describe(TypeBuilder<ExcavatorControl>& type);

private:
    Routine EnableCollider();
};

}  // namespace digsite
