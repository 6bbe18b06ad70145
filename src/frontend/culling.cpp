#include "frontend/culling.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "frontend/meshes.h"

namespace digsite {

namespace {

// How far a box reaches from its centre towards a plane's normal, and its world centre.
struct PlacedBox {
    glm::vec3 centre;
    std::array<glm::vec3, 3> axes;  // the box's half edges in the world

    PlacedBox(const MeshBounds& b, const glm::mat4& model)
        : centre(model * glm::vec4(b.centre, 1.0f)),
          axes{glm::vec3(model[0]) * b.halfSize.x, glm::vec3(model[1]) * b.halfSize.y,
               glm::vec3(model[2]) * b.halfSize.z} {}

    float reach(const glm::vec3& n) const {
        return std::fabs(glm::dot(n, axes[0])) + std::fabs(glm::dot(n, axes[1])) +
               std::fabs(glm::dot(n, axes[2]));
    }
    bool outside(const Plane& p, float margin) const {
        return glm::dot(p.normal, centre) + p.offset + reach(p.normal) + margin < 0.0f;
    }
};

}  // namespace

MeshBounds boundsOf(const MeshData& mesh) {
    if (mesh.vertices.empty()) return {};
    glm::vec3 lo = mesh.vertices.front().position, hi = lo;
    for (const MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

ClipVolume::ClipVolume(const glm::mat4& viewProjection) {
    // Clip space keeps -w <= x <= w and so on; with the rows of the matrix that is
    // (row3 +- row_i) . p >= 0 for a world point p. In double: the far plane is the small
    // difference of two nearly equal rows, which in float would wander by decimetres.
    const glm::dmat4 m(viewProjection);
    const auto row = [&m](int i) { return glm::dvec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    for (int i = 0; i < 3; ++i) {
        for (int side = 0; side < 2; ++side) {
            const glm::dvec4 p = side == 0 ? row(3) + row(i) : row(3) - row(i);
            const double length = glm::length(glm::dvec3(p));
            Plane& plane = planes_[static_cast<std::size_t>(2 * i + side)];
            if (length > 1e-12) {
                plane = {glm::vec3(glm::dvec3(p) / length), static_cast<float>(p.w / length)};
            } else {
                // A degenerate matrix bounds nothing along this axis: keep everything.
                plane = {glm::vec3(0.0f, 1.0f, 0.0f), std::numeric_limits<float>::max()};
            }
        }
    }
}

bool ClipVolume::mayContain(const MeshBounds& bounds, const glm::mat4& model) const {
    const PlacedBox box(bounds, model);
    for (const Plane& p : planes_)
        if (box.outside(p, 0.0f)) return false;
    return true;
}

bool ClipVolume::mayShadow(const MeshBounds& bounds, const glm::mat4& model,
                           const glm::vec3& lightTravel, float margin) const {
    const PlacedBox box(bounds, model);
    for (const Plane& p : planes_) {
        // Going on with the light, the prism comes nearer this plane's inside: it may cross
        // it however far outside the box starts.
        if (glm::dot(p.normal, lightTravel) > 0.0f) continue;
        if (box.outside(p, margin)) return false;
    }
    return true;
}

}  // namespace digsite
