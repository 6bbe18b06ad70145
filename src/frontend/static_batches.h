#pragma once
// The town stands still, yet drawing it mesh by mesh costs a draw call per house wall, per
// pass, per frame, and llvmpipe pays for each one on the frame's own thread. Meshes that have
// kept their place, look and colour for a while are merged here, on the CPU, into one mesh
// per square of the town (and per side rule: planes are seen from both sides), with their
// colours in the vertices, so a pass draws a few dozen batches instead of hundreds of meshes.
//
// What moves, changes colour or has just appeared is drawn on its own until it has stood
// still for `kSettleFrames` frames; a square whose members change (one leaves, moves or joins)
// is merged again, which costs a few thousand vertices on the CPU, not a frame. Vertices are
// the mesh's own put through the same matrix the shader would use, so the picture is the same.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "frontend/culling.h"
#include "frontend/scene_view.h"

namespace digsite {

struct MeshData;
class Renderer;

struct BatchVertex {
    glm::vec3 position;  // world space
    glm::vec3 normal;    // world space, not normalised (the shader does, as for a lone mesh)
    glm::vec4 color;
};

struct StaticBatch {
    // One member's run of the indices and its bounds in world space: a pass leaves out the
    // members it cannot see, so a batch half in view does not shade the other half.
    struct Part {
        std::uint32_t first = 0, count = 0;  // indices
        MeshBounds bounds;
    };
    // Empty once released (StaticBatcher::releaseVertices); `indexCount` and `parts` stay.
    std::vector<BatchVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::size_t indexCount = 0;
    std::vector<Part> parts;  // in member order, one after the other
    MeshBounds bounds;        // world space
    bool twoSided = false;
    std::uint64_t serial = 0;  // new with every merge: what the GPU holds is known by it
    int members = 0;
};

// Appends `mesh` put through `model`, in `color`, to `vertices` and `indices` (the indices
// count from the start of `vertices`); returns the appended part's bounds in world space.
MeshBounds appendMesh(std::vector<BatchVertex>& vertices, std::vector<std::uint32_t>& indices,
                      const MeshData& mesh, const glm::mat4& model, const glm::vec4& color);

class StaticBatcher {
public:
    static constexpr int kSettleFrames = 30;
    static constexpr float kCellMetres = 32.0f;

    // The CPU meshes by kind ("box", "plane" ...); planes are two-sided.
    using MeshSource = std::function<const MeshData&(const std::string& kind)>;
    explicit StaticBatcher(MeshSource meshes);

    // Takes the frame's opaque draws: those settled go into batches, the others are put into
    // `loose` to be drawn on their own.
    void update(const std::vector<MeshDraw>& opaque, std::vector<MeshDraw>& loose);
    // Forgets every batch, so the next update merges anew (the meshes' detail changed).
    void clear();
    // Frees the CPU copy of every batch's vertices and indices (once they are on the GPU);
    // a batch that changes is merged from its members again, so nothing needs them later.
    void releaseVertices();

    // Keyed by square and side rule; stable while their members are.
    const std::map<std::tuple<int, int, bool>, StaticBatch>& batches() const { return batches_; }

private:
    struct Track {
        glm::mat4 model{0.0f};
        glm::vec4 color{0.0f};
        std::string mesh;
        int still = 0;
        std::uint64_t seen = 0;
    };
    struct Member {
        const Renderer* renderer;
        glm::mat4 model;
        glm::vec4 color;
        bool operator==(const Member&) const = default;
    };
    void merge(StaticBatch& batch, const std::vector<Member>& members);

    MeshSource meshes_;
    std::unordered_map<const Renderer*, Track> tracks_;
    std::map<std::tuple<int, int, bool>, StaticBatch> batches_;
    std::map<std::tuple<int, int, bool>, std::vector<Member>> members_;  // as merged
    std::uint64_t frame_ = 0;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace digsite
