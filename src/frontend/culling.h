#pragma once
// Which meshes a pass can see, decided on the CPU before anything is sent to GL. llvmpipe
// shades every vertex of every draw before it clips, so a street behind the camera costs
// nearly as much as one in front of it.
//
// A mesh kind is bounded by a box in its own space, taken from its vertices; a draw's model
// matrix turns it into an oriented box (scale, shear and all), which is tested against the
// planes of the pass's clip volume. A box rather than a sphere: the town is mostly long,
// scaled boxes and flat planes, which a sphere would wrap loosely (a 10 x 10 ground plane
// would count as a ball 14 m across). The tests only ever answer "maybe" for what might be
// seen, so culling never changes the picture.

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace digsite {

struct MeshData;

// An axis-aligned box in a mesh's own space.
struct MeshBounds {
    glm::vec3 centre{0.0f};
    glm::vec3 halfSize{0.0f};
};

// The smallest box around the mesh's vertices; an empty mesh is a point at the origin.
MeshBounds boundsOf(const MeshData& mesh);

// A half-space: a point p is inside when dot(normal, p) + offset >= 0; the normal is of
// unit length, so the value is a distance in metres.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float offset = 0.0f;
};

// What a view-projection matrix keeps: the six planes of its clip space (-w <= x, y, z <= w,
// GL's convention), for perspective and orthographic projections alike.
class ClipVolume {
public:
    explicit ClipVolume(const glm::mat4& viewProjection);

    // False only when the box placed by `model` lies wholly outside one of the planes. A box
    // beyond a corner of the volume but inside each plane is kept: rare, and harmless.
    bool mayContain(const MeshBounds& bounds, const glm::mat4& model) const;
    // The same for the box together with everything it shadows: the prism it sweeps going on
    // along `lightTravel` (the direction the light goes, not the way to the light). `margin`
    // metres widen the box, for the shadow map's filtering, which reads texels beside the
    // one a point falls in.
    bool mayShadow(const MeshBounds& bounds, const glm::mat4& model, const glm::vec3& lightTravel,
                   float margin) const;

    const std::array<Plane, 6>& planes() const { return planes_; }

private:
    std::array<Plane, 6> planes_;
};

}  // namespace digsite
