#pragma once
// Euler angles in the usual game-engine convention: degrees, applied Z first, then X,
// then Y (q = qY * qX * qZ). Reading back gives every component in [0, 360).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace digsite {

glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& rotation);
// The angle in degrees between two orientations (0..180).
float angleBetween(const glm::quat& a, const glm::quat& b);

}  // namespace digsite
