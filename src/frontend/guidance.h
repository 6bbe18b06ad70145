#pragma once
// Where the guidance arrow goes: over the place the player must reach when it is on screen,
// else on the screen's edge in its direction (a place behind the camera too, on the side it
// lies), so the player always sees which way to turn. Pure geometry, tested without a display.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace digsite {

class Camera;

struct ArrowPlace {
    glm::vec2 at{0.0f};         // window pixels, y down
    glm::vec2 direction{0.0f};  // unit, from the screen's centre towards the place
    bool onScreen = false;
};

// `margin` keeps the arrow off the window's edges; `topMargin` off its top, where the HUD's
// top row and the instruction popup are.
ArrowPlace placeArrow(const glm::mat4& viewProjection, const glm::vec3& point, float width,
                      float height, float margin, float topMargin);

// The camera's view-projection as the scene renderer draws it.
glm::mat4 viewProjectionOf(const Camera& camera, int width, int height);

}  // namespace digsite
