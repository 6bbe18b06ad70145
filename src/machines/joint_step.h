#pragma once
// The two moves every joint control makes once per physics step: turn a joint by its step
// vector while the compared Euler component is inside the limits, or slide it along one
// local axis the same way. The limits are tested before the move, so a joint that starts
// just inside a limit ends up to one step beyond it and stays there.

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/scene/handle.h"

namespace digsite {

class GameObject;
class Input;

// The axis truncated toward zero: only a full deflection (exactly -1 or 1) gives a non-zero
// state, so a thumb that does not reach the rim leaves the joint where it is.
int axisState(const Input& input, std::string_view axis);

enum class EulerComponent { X = 0, Y = 1, Z = 2 };

struct RotationJoint {
    EulerComponent compared;
    // Mapped joints compare in -180..180 (a reported 350 counts as -10); unmapped ones compare
    // the raw 0..360 value, so their limits must lie within one turn that does not cross 0.
    bool mapped;
    float min, max;
    glm::vec3 step;  // Euler degrees added to (state +1) or taken from (state -1) all three
};

// Turns joint by one step for state +1 or -1 when the compared value is inside the limits.
// Writes the compared value to `angle` whenever the state is not 0. The joint is only
// dereferenced then: an empty joint whose axis is never pushed costs nothing.
void rotationStep(const Ref<GameObject>& joint, int state, const RotationJoint& limits,
                  float& angle);

// Slides joint's local position by `step` the same way, comparing its local y with min and
// max.
void slideStep(const Ref<GameObject>& joint, int state, float min, float max, const glm::vec3& step,
               float& angle);

}  // namespace digsite
