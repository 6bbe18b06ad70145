#include "frontend/meshes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace digsite {

namespace {

constexpr float kPi = 3.14159265358979f;
// Twice a triangle's area below which it has none: the smallest real one, next to a pole at 48
// segments, is over a hundred times larger.
constexpr float kNoArea = 1e-6f;

// Adds a triangle wound clockwise when seen from the side its normals face; one without area
// (at a sphere's poles the ring's vertices meet but for rounding, and its two halves' middle
// rings coincide) is left out: it draws nothing, yet a software renderer would set it up.
void triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position,
                    pc = m.vertices[c].position;
    const glm::vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    const glm::vec3 area = glm::cross(pb - pa, pc - pa);
    if (glm::dot(area, area) < kNoArea * kNoArea) return;
    // Right-handed counter-clockwise is left-handed clockwise: keep the cross product
    // against the normals.
    if (glm::dot(area, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t vertex(MeshData& m, glm::vec3 p, glm::vec3 n) {
    m.vertices.push_back({p, glm::normalize(n)});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const auto i0 = vertex(m, a, n), i1 = vertex(m, b, n), i2 = vertex(m, c, n),
               i3 = vertex(m, d, n);
    triangle(m, i0, i1, i2);
    triangle(m, i0, i2, i3);
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 n(0), u(0), v(0);
            n[axis] = s;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const glm::vec3 c = n * h;
            quad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return m;
}

MeshData plane() {
    MeshData m;
    const float h = 5.0f;
    quad(m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
    return m;
}

// A surface of revolution about y: `ring(i)` gives radius and height of ring i of `rings`;
// the normals come from the profile's slope.
template <class Profile>
void lathe(MeshData& m, int segments, int rings, Profile ring) {
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (int i = 0; i <= rings; ++i) {
        const auto [r, y] = ring(i);
        const int j0 = i > 0 ? i - 1 : i, j1 = i < rings ? i + 1 : i;
        const auto [r0, y0] = ring(j0);
        const auto [r1, y1] = ring(j1);
        // The profile's tangent (dr, dy) turned outwards is its normal (dy, -dr).
        const float dr = r1 - r0, dy = y1 - y0;
        for (int k = 0; k <= segments; ++k) {
            const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
            const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
            glm::vec3 n = dir * dy + glm::vec3(0, -dr, 0);
            if (glm::length(n) < 1e-6f) n = glm::vec3(0, y > 0 ? 1.0f : -1.0f, 0);
            vertex(m, dir * r + glm::vec3(0, y, 0), n);
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i)
        for (int k = 0; k < segments; ++k) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(i) * stride + k;
            const std::uint32_t b = a + stride;
            triangle(m, a, a + 1, b + 1);
            triangle(m, a, b + 1, b);
        }
}

void cap(MeshData& m, int segments, float y, float radius, float facing) {
    const glm::vec3 n(0, facing, 0);
    const auto centre = vertex(m, {0, y, 0}, n);
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (int k = 0; k <= segments; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(segments);
        vertex(m, {std::cos(a) * radius, y, std::sin(a) * radius}, n);
    }
    for (int k = 0; k < segments; ++k)
        triangle(m, centre, first + static_cast<std::uint32_t>(k),
                 first + static_cast<std::uint32_t>(k) + 1);
}

MeshData cylinder(int segments) {
    MeshData m;
    lathe(m, segments, 1, [](int i) { return std::pair{0.5f, i == 0 ? -1.0f : 1.0f}; });
    cap(m, segments, 1.0f, 0.5f, 1.0f);
    cap(m, segments, -1.0f, 0.5f, -1.0f);
    return m;
}

MeshData cone(int segments) {
    MeshData m;
    lathe(m, segments, 1, [](int i) {
        return std::pair{i == 0 ? 0.5f : 0.0f, i == 0 ? -0.5f : 0.5f};
    });
    cap(m, segments, -0.5f, 0.5f, -1.0f);
    return m;
}

// A sphere of radius 0.5 whose two halves are pulled `stretch` apart along y (0: a sphere,
// 0.5: the capsule, 2 tall).
MeshData roundBody(int segments, float stretch) {
    MeshData m;
    const int half = segments / 2;
    lathe(m, segments, 2 * half + 1, [=](int i) {
        // Rings 0..half are the lower half, half+1..2*half+1 the upper: the straight part is
        // the gap between ring half and half+1.
        const int j = i <= half ? i : i - 1;
        const float a = -kPi / 2 + kPi * static_cast<float>(j) / (2 * half);
        const float y = 0.5f * std::sin(a) + (i <= half ? -stretch : stretch);
        return std::pair{0.5f * std::cos(a), y};
    });
    return m;
}

}  // namespace

MeshData makeMesh(std::string_view kind, int roundSegments) {
    // A multiple of 4, so that a ring has a vertex at each of the four sides and a sphere one
    // on its equator: the shape keeps its full width at any detail.
    const int segments = std::max(4, (roundSegments + 3) / 4 * 4);
    if (kind == "plane") return plane();
    if (kind == "cylinder") return cylinder(segments);
    if (kind == "cone") return cone(segments);
    if (kind == "sphere") return roundBody(segments, 0.0f);
    if (kind == "capsule") return roundBody(segments, 0.5f);
    return box();
}

}  // namespace digsite
