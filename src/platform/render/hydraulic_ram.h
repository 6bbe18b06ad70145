#pragma once
// A hydraulic cylinder between two parts of a machine that a joint moves apart: the object
// sits at the barrel's pin on one part and, after every other per-frame step (the joints
// move in the physics step), turns its own +y towards `target`, the rod's pin on the other
// part. Its child "Barrel" stays at the pin end; its child "Rod" slides so that its far end
// is at the target, so the ram lengthens and shortens as the joint opens and closes. Both
// are meshes 2 units tall along y (cylinders): each one's length is twice its scale's y.
// Visual only: neither carries a collider.
// Fields: `target` (the rod's pin, an object on the moving part).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class GameObject;
template <class T>
class TypeBuilder;

class HydraulicRam final : public Component {
    DIGSITE_COMPONENT(HydraulicRam)
public:
    Ref<GameObject> target;

    void Start() override { follow(); }
    void LateUpdate() override { follow(); }

    // Metres from pin to pin at the last follow.
    float extension() const { return extension_; }
    // The extension changed at the last follow: the joint is being driven.
    bool isMoving() const { return moving_; }

    static void describe(TypeBuilder<HydraulicRam>& type);

private:
    void follow();
    // Where the pins and the carrier were at the last follow: a ram whose joint stands is
    // left alone, so an idle machine costs no transform updates.
    glm::vec3 lastBase_{0.0f}, lastEye_{0.0f};
    glm::quat lastCarrier_{1.0f, 0.0f, 0.0f, 0.0f};
    float extension_ = -1.0f;
    bool moving_ = false;
};

}  // namespace digsite
