/*
 * Splits each frame's opaque draws into settled ones, merged into one batch per square, and loose
 * ones. tracks_ counts how long each renderer has stood still, and members_ remembers what every
 * batch was built from, so a batch is merged again only when that list differs. The CPU vertices
 * can be released between updates because merging starts from the source meshes, not from the old
 * batch.
 */
#include "frontend/static_batches.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/mat3x3.hpp>

#include "frontend/meshes.h"
#include "platform/render/renderer.h"

namespace digsite {

namespace {

// A body resting on the ground under physics is never quite still: its pose wanders in the
// last bits of its floats from step to step, which would keep a parked machine out of the
// batches for good. Within this much (a tenth of a millimetre, a ten-thousandth of a radian) a
// mesh counts as standing where it was tracked, and is drawn there; wandering further moves it.
constexpr float kStillTolerance = 1e-4f;

bool standsStill(const glm::mat4& tracked, const glm::mat4& now) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(tracked[c][r] - now[c][r]) > kStillTolerance) return false;
    return true;
}

}  // namespace

StaticBatcher::StaticBatcher(MeshSource meshes) : meshes_(std::move(meshes)) {}

void StaticBatcher::update(const std::vector<MeshDraw>& opaque, std::vector<MeshDraw>& loose) {
    ++frame_;
    loose.clear();
    std::map<std::tuple<int, int, bool>, std::vector<Member>> cells;
    for (const MeshDraw& d : opaque) {
        const Renderer& r = *d.renderer;
        Track& t = tracks_[&r];
        // A renderer missing for even one frame starts its count over. A new track fails this test
        // too, as its zero matrix has 0 where a placement matrix has 1 in the last corner.
        if (t.seen + 1 == frame_ && standsStill(t.model, d.model) && t.color == r.color &&
            t.mesh == r.mesh) {
            ++t.still;
        } else {
            t.model = d.model;
            t.color = r.color;
            t.mesh = r.mesh;
            t.still = 0;
        }
        t.seen = frame_;
        // The count is 0 on the first sighting, so a mesh is loose for 30 frames and joins a batch
        // on the 31st.
        if (t.still < kSettleFrames) {
            loose.push_back(d);
            continue;
        }
        const glm::vec3 at(t.model[3]);
        // The tracked pose is used, so tiny wander neither changes the square nor the member list.
        // floor keeps squares equal in size around zero: x = -1 falls in square -1, where a plain
        // cast would put it in 0.
        const auto key =
            std::make_tuple(static_cast<int>(std::floor(at.x / kCellMetres)),
                            static_cast<int>(std::floor(at.z / kCellMetres)), r.mesh == "plane");
        cells[key].push_back({&r, t.model, r.color});
    }
    // Drops renderers not drawn this frame, so a later one at the same address does not inherit an
    // old count.
    std::erase_if(tracks_, [this](const auto& entry) { return entry.second.seen != frame_; });

    std::erase_if(batches_, [&](const auto& entry) { return !cells.count(entry.first); });
    std::erase_if(members_, [&](const auto& entry) { return !cells.count(entry.first); });
    for (auto& [key, members] : cells) {
        std::vector<Member>& merged = members_[key];
        // The comparison is exact and in order, so the same members drawn in another order are
        // merged again as well.
        if (merged == members) continue;
        StaticBatch& batch = batches_[key];
        batch.twoSided = std::get<2>(key);
        merge(batch, members);
        merged = std::move(members);
    }
}

// members_ must go too, or equal lists would skip the merge. tracks_ stays, so settled meshes
// return at the next update without waiting, and serials run on without repeating.
void StaticBatcher::clear() {
    batches_.clear();
    members_.clear();
}

MeshBounds appendMesh(std::vector<BatchVertex>& vertices, std::vector<std::uint32_t>& indices,
                      const MeshData& mesh, const glm::mat4& model, const glm::vec4& color) {
    glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    // The inverse transpose keeps normals perpendicular to their surface when the scale is uneven.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const MeshVertex& v : mesh.vertices) {
        const glm::vec3 p(model * glm::vec4(v.position, 1.0f));
        low = glm::min(low, p);
        high = glm::max(high, p);
        vertices.push_back({p, normalMatrix * v.normal, color});
    }
    // Mesh indices count from the mesh's own first vertex: with 24 vertices already present, index
    // 3 becomes 27.
    for (std::uint32_t i : mesh.indices) indices.push_back(base + i);
    // Without vertices the limits would keep their extreme start values, so the bounds shrink to
    // the model's origin.
    if (mesh.vertices.empty()) low = high = glm::vec3(model[3]);
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

void StaticBatcher::releaseVertices() {
    for (auto& [key, batch] : batches_) {
        // Swapping with an empty vector gives the memory back, while clear() would keep the
        // capacity.
        std::vector<BatchVertex>().swap(batch.vertices);
        std::vector<std::uint32_t>().swap(batch.indices);
    }
}

void StaticBatcher::merge(StaticBatch& batch, const std::vector<Member>& members) {
    batch.vertices.clear();
    batch.indices.clear();
    batch.parts.clear();
    glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const Member& m : members) {
        // Taken before appending: meshes of 36 and 6 indices give the runs 0 to 35 and 36 to 41.
        const auto first = static_cast<std::uint32_t>(batch.indices.size());
        const MeshBounds b =
            appendMesh(batch.vertices, batch.indices, meshes_(m.renderer->mesh), m.model, m.color);
        batch.parts.push_back({first, static_cast<std::uint32_t>(batch.indices.size()) - first, b});
        low = glm::min(low, b.centre - b.halfSize);
        high = glm::max(high, b.centre + b.halfSize);
    }
    if (members.empty()) low = high = glm::vec3(0.0f);
    batch.indexCount = batch.indices.size();
    batch.bounds = {(low + high) * 0.5f, (high - low) * 0.5f};
    batch.serial = nextSerial_++;
    batch.members = static_cast<int>(members.size());
}

}  // namespace digsite
