/*
 * Places the camera in LateUpdate: the axes change the stored orbit and zoom, placedOffset
 * combines these with `offset`, and the target's heading turns the result into a wanted point. The
 * position is eased towards that point first, because the look rotation is worked out from where
 * the camera ends up. viewedFollowCamera is separate: it searches the scene for the camera on top.
 */
#include "platform/render/follow_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/services/services.h"

namespace digsite {

void FollowCamera::describe(TypeBuilder<FollowCamera>& type) {
    type.field("target", &FollowCamera::target)
        .field("offset", &FollowCamera::offset)
        .field("lookOffset", &FollowCamera::lookOffset)
        .field("smoothSeconds", &FollowCamera::smoothSeconds);
}

namespace {

constexpr float kOrbitDegreesPerSecond = 90.0f;
constexpr float kFarFactor = 1.8f;

}  // namespace

void FollowCamera::orbit(float yawDegrees, float tiltDegrees) {
    // Wraps into -180 to 180, so 170 plus 20 becomes -170 and the angle never grows without bound.
    yawDegrees_ = std::remainder(yawDegrees_ + yawDegrees, 360.0f);
    tiltDegrees_ = std::clamp(tiltDegrees_ + tiltDegrees, -60.0f, 60.0f);
}

void FollowCamera::zoomBy(float factor) {
    if (factor > 0.0f) zoom_ = std::clamp(zoom_ * factor, 0.4f, 2.5f);
}

// The far view is left as it is; only toggleFar changes it.
void FollowCamera::recenter() {
    yawDegrees_ = tiltDegrees_ = 0.0f;
    zoom_ = 1.0f;
}

void FollowCamera::toggleFar() {
    far_ = !far_;
}

glm::vec3 FollowCamera::placedOffset() const {
    // Besides skipping the rounding of the angle round trip, this spares an untouched `offset` the
    // pitch limits below.
    if (yawDegrees_ == 0.0f && tiltDegrees_ == 0.0f && zoom_ == 1.0f && !far_) return offset;
    const float r = glm::length(offset) * zoom_ * (far_ ? kFarFactor : 1.0f);
    if (r < 1e-4f) return offset;
    // The default offset (0, 5, -9) gives a yaw of 180 degrees, a pitch of about 29 and a radius
    // of about 10.3.
    const float yaw = std::atan2(offset.x, offset.z) + glm::radians(yawDegrees_);
    const float pitch =
        std::clamp(std::asin(std::clamp(offset.y / glm::length(offset), -1.0f, 1.0f)) +
                       glm::radians(tiltDegrees_),
                   glm::radians(3.0f), glm::radians(85.0f));
    return r * glm::vec3(std::cos(pitch) * std::sin(yaw), std::sin(pitch),
                         std::cos(pitch) * std::cos(yaw));
}

void FollowCamera::LateUpdate() {
    // No target yet is a normal state (a level picks the machine later), not an error.
    GameObject* followed = target.get();
    if (!followed) return;
    {
        // The player's camera hands run on real time, so the view turns while paused too.
        const Input& input = engine().input();
        const float dt = engine().time().unscaledDeltaTime;
        float speed = 1.0f, tiltSign = 1.0f;
        if (const PlayerSettings* s = engine().services().settings.get()) {
            speed = s->cameraSensitivity;
            if (s->invertCamera) tiltSign = -1.0f;
        }
        const float yaw = input.axis("CameraOrbit"), tilt = input.axis("CameraTilt"),
                    zoom = input.axis("CameraZoom");
        if (yaw != 0.0f || tilt != 0.0f)
            orbit(yaw * kOrbitDegreesPerSecond * speed * dt,
                  tilt * tiltSign * kOrbitDegreesPerSecond * speed * dt);
        // The exponential makes zooming independent of frame rate: half a second at full axis
        // scales by about 0.61, however many frames it took.
        if (zoom != 0.0f) zoomBy(std::exp(-zoom * dt));
    }
    GameObject& self = gameObject();
    const glm::vec3 forward = followed->forward();
    const float yaw = std::atan2(forward.x, forward.z);
    const glm::quat heading = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    const glm::vec3 wanted = followed->position() + heading * placedOffset();

    glm::vec3 at = wanted;
    const float dt = engine().time().deltaTime;
    if (placed_ && smoothSeconds > 0.0f) {
        // Exponential easing: the share of the gap closed depends on time, not frame count.
        const float keep = std::exp(-dt / smoothSeconds);
        at = wanted + (self.position() - wanted) * keep;
    }
    placed_ = true;
    self.setPosition(at);

    const glm::vec3 look = followed->position() + lookOffset - at;
    // With the camera on the point it looks at there is no direction to normalize, so the old
    // rotation stays.
    if (glm::length(look) > 1e-4f)
        self.setRotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

}  // namespace digsite

namespace digsite {

FollowCamera* viewedFollowCamera(Engine& engine) {
    const Camera* best = nullptr;
    auto walk = [&](auto& self, GameObject& o) -> void {
        if (!o.isActiveInHierarchy()) return;
        // The comparison is strict, so among equal depths the first one met, parents before
        // children, wins.
        if (const Camera* c = o.getComponent<Camera>();
            c && c->isEnabled() && (!best || c->depth > best->depth))
            best = c;
        for (GameObject* child : o.children()) self(self, *child);
    };
    for (GameObject* root : engine.roots()) walk(walk, *root);
    if (!best) return nullptr;
    // Null when the top camera has no enabled FollowCamera, even if a lower one does.
    FollowCamera* f = best->gameObject().getComponent<FollowCamera>();
    return f && f->isEnabled() ? f : nullptr;
}

}  // namespace digsite
