#pragma once
// A camera that trails its target: it eases towards a point held behind and above the
// target in the target's heading (turning with the machine, not with its pitch or roll, so
// a bumpy ride does not shake the view) and looks at a point on the target. It moves after
// every other per-frame step, once the target has moved this frame, and jumps straight to
// its place on its first frame so a level does not open with a swoop.
// Fields: `target`, `offset` (metres in the target's heading: x right, y up, z forward),
// `lookOffset` (the point looked at, above the target's origin), `smoothSeconds` (how long
// the camera takes to close most of a gap; 0 follows rigidly).
//
// The player may turn the view around the target and zoom it (the axes "CameraOrbit",
// "CameraTilt" and "CameraZoom", the mouse through orbit() and zoomBy()), switch to a far
// view and back, and recenter. Untouched, the camera is exactly where `offset` puts it: the
// level's own view stays the default.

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

    // Turns the view around the target by degrees (right and up are positive).
    void orbit(float yawDegrees, float tiltDegrees);
    // Moves the camera nearer (factor below 1) or further (above 1), within limits.
    void zoomBy(float factor);
    void recenter();
    void toggleFar();
    bool isFar() const { return far_; }
    // The orbit and zoom now: (yaw degrees, tilt degrees, zoom factor).
    glm::vec3 view() const { return {yawDegrees_, tiltDegrees_, zoom_}; }

    static void describe(TypeBuilder<FollowCamera>& type);

private:
    glm::vec3 placedOffset() const;

    bool placed_ = false;
    float yawDegrees_ = 0.0f, tiltDegrees_ = 0.0f, zoom_ = 1.0f;
    bool far_ = false;
};

class Engine;
// The follow camera of the camera that renders (the enabled Camera of highest depth), or
// null: what the player's camera keys turn.
FollowCamera* viewedFollowCamera(Engine& engine);

}  // namespace digsite
