/*
 * Turns input into joint moves: axisState reduces an axis to a state, and the two step functions
 * test the current pose against the limits before writing the next one.
 */
#include "machines/joint_step.h"

#include "platform/input/input.h"
#include "platform/scene/game_object.h"

namespace digsite {

int axisState(const Input& input, std::string_view axis) {
    return static_cast<int>(input.axis(axis));
}

void rotationStep(const Ref<GameObject>& jointRef, int state, const RotationJoint& limits,
                  float& angle) {
    if (state != 1 && state != -1) return;
    GameObject& joint = *jointRef;
    const glm::vec3 euler = joint.localEulerAngles();
    float a = euler[static_cast<int>(limits.compared)];
    if (limits.mapped && a > 180.0f) a -= 360.0f;
    angle = a;
    // The step is added to the reported angles, not to the mapped value: a reported 350 compares
    // as -10 but is written back as 351 for a step of 1.
    if (state == 1 && a < limits.max) joint.setLocalEulerAngles(euler + limits.step);
    if (state == -1 && a > limits.min) joint.setLocalEulerAngles(euler - limits.step);
}

void slideStep(const Ref<GameObject>& jointRef, int state, float min, float max,
               const glm::vec3& step, float& angle) {
    if (state != 1 && state != -1) return;
    GameObject& joint = *jointRef;
    const glm::vec3 position = joint.localPosition();
    // Here `angle` receives a length, not degrees.
    angle = position.y;
    if (state == 1 && position.y < max) joint.setLocalPosition(position + step);
    if (state == -1 && position.y > min) joint.setLocalPosition(position - step);
}

}  // namespace digsite
