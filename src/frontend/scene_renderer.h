#pragma once
// Draws the 3D scene with OpenGL 3.3 core: a sky gradient with the sun, the meshes lit by
// one sun (Lambert plus a sky/ground ambient) with its shadow map, distance fog fading into
// the horizon's colour, translucent markers pulsing over the scene, and the particles as
// soft billboards. The minimap overlay is the same scene drawn again from above into a
// corner.
//
// One directional shadow map follows the camera, covering a square around the point the
// camera looks at: levels are a few streets across, and a cascade would cost llvmpipe (the
// software GL of CI) more than it shows at that size.
//
// Each pass draws only what it may see (see culling.h): the view what lies in the camera's
// frustum, the minimap what lies in its square, the shadow map what lies in the light's
// volume and can throw a shadow into the camera's frustum.
//
// Work a frame would only repeat is skipped: the shadow map's still part (the town's batches)
// is drawn once for each place of its square, which moves in steps of a few metres, and
// copied in before the moving casters; the whole map is kept while its square and its
// casters stand still (a menu, a paused game, a machine waiting); and below the high tier the
// minimap's picture is drawn a few times a second into a texture that the frames between
// copy. Below the high tier the view is drawn into a smaller picture that is scaled up to the
// window (see quality.h).

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "frontend/culling.h"
#include "frontend/gl_program.h"
#include "frontend/meshes.h"
#include "frontend/quality.h"
#include "frontend/scene_view.h"
#include "frontend/static_batches.h"
#include "platform/ui/layout.h"

namespace digsite {

class GameObject;
class ParticleField;

// The meshes the last frame held and how many of them each pass drew.
struct DrawCounts {
    int meshes = 0;  // opaque and translucent
    int opaque = 0;  // those that may cast a shadow
    int shadow = 0;
    int view = 0;
    int map = 0;      // over all minimaps
    int batched = 0;  // opaque meshes drawn as part of a static batch (see static_batches.h)
    int batches = 0;
    bool shadowKept = false;          // the shadow map of the frame before served again
    bool shadowStillRedrawn = false;  // its still part (the batches) drawn anew
    // Triangles handed to GL by each pass: llvmpipe sets each up on the frame's own thread.
    long shadowTriangles = 0, viewTriangles = 0, mapTriangles = 0;
};

// The lighting of every level: a late-morning sun and a clear sky.
struct Atmosphere {
    glm::vec3 sunDirection{-0.45f, 0.78f, -0.35f};  // towards the sun
    glm::vec3 sunColor{1.0f, 0.95f, 0.85f};
    glm::vec3 skyZenith{0.30f, 0.52f, 0.85f};
    glm::vec3 skyHorizon{0.78f, 0.86f, 0.94f};
    glm::vec3 ambientSky{0.42f, 0.47f, 0.55f};
    glm::vec3 ambientGround{0.30f, 0.27f, 0.22f};
    float fogDensity = 0.0065f;  // per metre
};

class SceneRenderer {
public:
    // Made for this tier at once: what a tier changes is costly to make twice.
    explicit SceneRenderer(const QualityTier& tier = tierOf(Quality::High));
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the window and draws the scene as its camera sees it. `realSeconds` drives the
    // markers' pulse.
    void draw(const SceneView& view, const ParticleField& particles, int width, int height,
              double realSeconds);
    // The scene from above, after draw() in the same frame (it draws what draw() sorted),
    // centred on `target`, into `rect` (window pixels, top-left
    // origin), `metresAcross` wide, north up. Below the high tier the picture is redrawn at the
    // tier's rate (`realSeconds` keeps it) and copied in between; the n-th call of a frame
    // keeps the n-th picture.
    void drawMap(const SceneView& view, const GameObject& target, const UiRect& rect,
                 int windowHeight, float metresAcross, double realSeconds);

    // Takes effect from the next frame on.
    void setQuality(const QualityTier& tier);
    const QualityTier& quality() const { return tier_; }

    const Atmosphere& atmosphere() const { return atmosphere_; }
    const DrawCounts& lastCounts() const { return counts_; }
    // Waits for the GPU after the shadow map and after the view, and keeps how long each
    // took (seconds, the last frame's); off by default.
    void setTimePasses(bool on) { timePasses_ = on; }
    double lastShadowSeconds() const { return shadowSeconds_; }
    double lastViewSeconds() const { return viewSeconds_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        MeshBounds bounds;
    };
    // A picture drawn off screen: colour and depth.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct Caster {
        const GpuMesh* mesh = nullptr;
        glm::mat4 model{1.0f};
        bool operator==(const Caster&) const = default;
    };
    struct MapPicture {
        Target target;
        double drawnAt = 0.0;
        bool drawn = false;
    };
    // The built-in meshes at this detail, on the CPU (for the batches) and the GPU.
    void makeMeshes(int roundSegments, int sphereSegments);
    void makeShadowMap(int size);
    static void ensureTarget(Target& target, int width, int height);
    static void release(Target& target);
    void renderMap(const SceneView& view, const glm::vec3& centre, int width, int height,
                   float metresAcross);
    // What moves (or has not stood still long enough for a batch) is merged anew every frame
    // into one streamed mesh, in world space, so that each pass draws it with one call over
    // the parts it may see.
    struct MovingPart {
        MeshBounds bounds;  // world space
        const GpuMesh* mesh = nullptr;
        glm::mat4 model{1.0f};
        GLsizei count = 0;          // indices
        std::uintptr_t offset = 0;  // of its first index, in bytes
        bool twoSided = false;
    };
    void buildMoving();
    // Draws the moving parts by number in one call; returns the calls made (0 or 1).
    int drawParts(const std::vector<std::size_t>& parts);
    // The moving parts with the side rule `twoSided` that may be inside `seen`.
    int drawMoving(const ClipVolume& seen, GlProgram& program, bool twoSided);
    void setBatchAttributes();
    const MeshData& meshData(const std::string& kind) const;
    // Draws those of `draws` that may be inside `seen`; returns how many it drew.
    int drawMeshes(const std::vector<MeshDraw>& draws, const ClipVolume& seen, GlProgram& program,
                   double realSeconds, bool translucent);
    // The same for the static batches with the side rule `twoSided`.
    int drawBatches(const ClipVolume& seen, GlProgram& program, bool twoSided);
    void uploadBatches();
    void renderShadows(const glm::vec3& focus, const ClipVolume& seen);
    void drawSky(const glm::mat4& viewProjection, const glm::vec3& eye);
    void drawParticles(const ParticleField& particles, const glm::mat4& view,
                       const glm::mat4& projection, const glm::vec3& eye);
    const GpuMesh& mesh(const std::string& kind) const;

    QualityTier tier_;
    Atmosphere atmosphere_;
    std::unique_ptr<GlProgram> lit_, depth_, sky_, particle_;
    std::array<GpuMesh, 6> meshes_{};
    std::array<MeshData, 6> meshData_{};
    StaticBatcher batcher_;
    std::unordered_map<std::uint64_t, GpuMesh> batchMeshes_;  // by batch serial
    std::vector<MeshDraw> loose_;  // this frame's opaque draws outside the batches
    std::vector<BatchVertex> movingVertices_;
    std::vector<std::uint32_t> movingIndices_;
    std::vector<MovingPart> moving_;  // loose_ merged, in the same order
    GpuMesh movingMesh_;
    std::vector<std::size_t> visibleParts_, castingParts_;
    std::vector<GLsizei> partCounts_;
    std::vector<const void*> partOffsets_;
    GLuint emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    // The still part of the shadow map (the batches), copied into it before the moving
    // casters are drawn; redrawn only when the square steps or a batch changes.
    GLuint stillFbo_ = 0, stillTexture_ = 0;
    int shadowSize_ = 0;
    // What the still part holds: its light and its batches (by serial).
    std::vector<std::uint64_t> stillBatches_, drawnStillBatches_;
    glm::mat4 stillLight_{0.0f};
    bool stillValid_ = false;
    // What the shadow map holds over the still part: the moving casters drawn into it.
    std::vector<Caster> casters_, drawnCasters_;
    bool shadowValid_ = false;
    Target scaled_;       // the view below full scale
    GLuint drawFbo_ = 0;  // where the view is drawn this frame
    std::vector<MapPicture> maps_;
    std::size_t mapCalls_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    glm::mat4 lightViewProjection_{1.0f};
    DrawCounts counts_;
    long triangles_ = 0;  // handed to GL since the pass began
    bool timePasses_ = false;
    double shadowSeconds_ = 0.0, viewSeconds_ = 0.0;
};

}  // namespace digsite
