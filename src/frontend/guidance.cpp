/*
 * Projects a world point to window pixels and decides whether an arrow sits on it or on the border
 * of the allowed area. The matrix from viewProjectionOf feeds placeArrow, which relies on its clip
 * w being the depth in front of the eye. Neither function keeps state.
 */
#include "frontend/guidance.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"

namespace digsite {

ArrowPlace placeArrow(const glm::mat4& viewProjection, const glm::vec3& point, float width,
                      float height, float margin, float topMargin) {
    ArrowPlace out;
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    const glm::vec2 centre{width * 0.5f, height * 0.5f};
    if (clip.w > 1e-4f) {
        // Maps -1..1 to pixels and flips y: on 1280 x 720, (0.5, 0.5) after the division lands at
        // (960, 180).
        const glm::vec2 screen{(clip.x / clip.w + 1.0f) * 0.5f * width,
                               (1.0f - clip.y / clip.w) * 0.5f * height};
        if (screen.x >= margin && screen.x <= width - margin && screen.y >= topMargin &&
            screen.y <= height - margin) {
            out.at = screen;
            out.onScreen = true;
            out.direction = {0.0f, 1.0f};
            return out;
        }
    }
    // Off screen or behind: the clip coordinates before the division keep the side the
    // place lies on, where the division would mirror a place behind the camera.
    glm::vec2 d{clip.x, -clip.y};
    if (clip.w <= 1e-4f && std::fabs(d.x) < 1e-4f) d = {0.0f, 1.0f};  // right behind: look down
    if (glm::length(d) < 1e-6f) d = {0.0f, 1.0f};
    d = glm::normalize(d);
    const float halfW = std::max(width * 0.5f - margin, 1.0f);
    const float halfH = std::max(height * 0.5f - (d.y < 0.0f ? topMargin : margin), 1.0f);
    // The nearer border stops the ray from the centre. With 1280 x 720, margin 40 and d (0.6,
    // 0.8), the limits are 600 / 0.6 = 1000 and 320 / 0.8 = 400, so the arrow lands at (880, 680).
    const float t = std::min(std::fabs(d.x) > 1e-6f ? halfW / std::fabs(d.x) : 1e9f,
                             std::fabs(d.y) > 1e-6f ? halfH / std::fabs(d.y) : 1e9f);
    out.at = centre + d * t;
    out.direction = d;
    return out;
}

glm::mat4 viewProjectionOf(const Camera& camera, int width, int height) {
    const GameObject& eye = camera.gameObject();
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), eye.position()) * glm::mat4_cast(eye.rotation());
    // A window of zero height must not divide by zero.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const float fov = glm::radians(std::clamp(camera.fov, 5.0f, 170.0f));
    return glm::perspectiveLH_NO(fov, aspect, 0.1f, 600.0f) * glm::inverse(pose);
}

}  // namespace digsite
