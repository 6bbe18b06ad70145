#pragma once
// A camera that trails its target: it eases towards a point held behind and above the
// target in the target's heading (turning with the machine, not with its pitch or roll, so
// a bumpy ride does not shake the view) and looks at a point on the target. It moves after
// every other per-frame step, once the target has moved this frame, and jumps straight to
// its place on its first frame so a level does not open with a swoop.
// Fields: `target`, `offset` (metres in the target's heading: x right, y up, z forward),
// `lookOffset` (the point looked at, above the target's origin), `smoothSeconds` (how long
// the camera takes to close most of a gap; 0 follows rigidly).

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class GameObject;
template <class T>
class TypeBuilder;

class FollowCamera final : public Component {
    DIGSITE_COMPONENT(FollowCamera)
public:
    Ref<GameObject> target;
    glm::vec3 offset{0.0f, 5.0f, -9.0f};
    glm::vec3 lookOffset{0.0f, 1.5f, 0.0f};
    float smoothSeconds = 0.3f;

    void OnEnable() override { placed_ = false; }
    void LateUpdate() override;

    static void describe(TypeBuilder<FollowCamera>& type);

private:
    bool placed_ = false;
};

}  // namespace digsite
