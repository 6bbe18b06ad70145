#include "platform/scene/euler.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace digsite {

namespace {
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

float wrap360(double degrees) {
    double v = std::fmod(degrees, 360.0);
    if (v < 0) v += 360.0;
    float f = static_cast<float>(v);
    // A tiny negative angle wraps to just under 360, which a float may round up to 360.
    if (f >= 360.0f) f = 0.0f;
    if (f == 0.0f) f = 0.0f;  // no -0
    return f;
}
}  // namespace

glm::quat quatFromEuler(const glm::vec3& degrees) {
    const glm::dvec3 r = glm::dvec3(degrees) / kDegrees;
    const glm::dquat qx = glm::angleAxis(r.x, glm::dvec3(1, 0, 0));
    const glm::dquat qy = glm::angleAxis(r.y, glm::dvec3(0, 1, 0));
    const glm::dquat qz = glm::angleAxis(r.z, glm::dvec3(0, 0, 1));
    return glm::quat(qy * qx * qz);
}

glm::vec3 eulerFromQuat(const glm::quat& rotation) {
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(rotation)));
    // m[col][row]; for R = Ry Rx Rz: R(1,2) = -sin x, R(0,2) = sin y cos x, R(2,2) = cos y cos x,
    // R(1,0) = cos x sin z, R(1,1) = cos x cos z.
    const double sx = std::clamp(-m[2][1], -1.0, 1.0);
    double x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999999) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: z folds into y.
        z = 0.0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(x * kDegrees), wrap360(y * kDegrees), wrap360(z * kDegrees)};
}

float angleBetween(const glm::quat& a, const glm::quat& b) {
    const double d = std::min(
        1.0, std::abs(static_cast<double>(glm::dot(glm::normalize(a), glm::normalize(b)))));
    return static_cast<float>(2.0 * std::acos(d) * kDegrees);
}

}  // namespace digsite
