#pragma once
// The built-in meshes of the Renderer, made on the CPU once: positions and normals in the
// object's local space, triangles wound clockwise seen from outside (the engine's world is
// left-handed: x right, y up, z forward). Sizes follow what level designers know from the
// usual engines: box 1 x 1 x 1, sphere 1 across, cylinder and capsule 2 tall and 1 across,
// plane 10 x 10 facing up, cone 1 tall on a base 1 across; all centred on the origin.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace digsite {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Segments around the round meshes at full detail. A sphere has about 2 x segments²
// triangles (1,150 at 24), and trees and lamps are spheres: on a software renderer, which sets
// up every triangle on the frame's own thread, they were most of a level's triangles.
constexpr int kRoundSegments = 24;

// "box", "cylinder", "sphere", "cone", "plane" or "capsule"; a box for any other name (the
// content loader refuses other names, so that is never a level's look). `roundSegments` is the
// detail of the round ones (rounded up to a multiple of 4); the sizes are the same at any.
MeshData makeMesh(std::string_view kind, int roundSegments = kRoundSegments);

}  // namespace digsite
