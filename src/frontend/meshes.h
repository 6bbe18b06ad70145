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

// "box", "cylinder", "sphere", "cone", "plane" or "capsule"; a box for any other name (the
// content loader refuses other names, so that is never a level's look).
MeshData makeMesh(std::string_view kind);

}  // namespace digsite
