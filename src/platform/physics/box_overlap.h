#pragma once
// The exact test behind trigger events: do two oriented boxes overlap? The broadphase only
// says that two boxes' bounds come near each other; whether they enter is decided here,
// strictly (boxes that merely touch do not overlap), so an enter means real interpenetration
// whatever margins the broadphase keeps.

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace digsite {

struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // columns: the box's local x, y, z in world space (unit length)
    glm::vec3 half{0.0f};  // half edge lengths along those axes
};

bool overlaps(const OrientedBox& a, const OrientedBox& b);

}  // namespace digsite
