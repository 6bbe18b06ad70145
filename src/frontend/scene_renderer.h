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

#include <array>
#include <memory>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "frontend/culling.h"
#include "frontend/gl_program.h"
#include "frontend/scene_view.h"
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
    int map = 0;  // over all minimaps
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
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the window and draws the scene as its camera sees it. `realSeconds` drives the
    // markers' pulse.
    void draw(const SceneView& view, const ParticleField& particles, int width, int height,
              double realSeconds);
    // The scene from above, centred on `target`, into `rect` (window pixels, top-left
    // origin), `metresAcross` wide, north up.
    void drawMap(const SceneView& view, const GameObject& target, const UiRect& rect,
                 int windowHeight, float metresAcross);

    const Atmosphere& atmosphere() const { return atmosphere_; }
    const DrawCounts& lastCounts() const { return counts_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        MeshBounds bounds;
    };
    // Draws those of `draws` that may be inside `seen`; returns how many it drew.
    int drawMeshes(const std::vector<MeshDraw>& draws, const ClipVolume& seen, GlProgram& program,
                   double realSeconds, bool translucent);
    void renderShadows(const SceneView& view, const glm::vec3& focus, const ClipVolume& seen);
    void drawSky(const glm::mat4& viewProjection, const glm::vec3& eye);
    void drawParticles(const ParticleField& particles, const glm::mat4& view,
                       const glm::mat4& projection, const glm::vec3& eye);
    const GpuMesh& mesh(const std::string& kind) const;

    Atmosphere atmosphere_;
    std::unique_ptr<GlProgram> lit_, depth_, sky_, particle_;
    std::array<GpuMesh, 6> meshes_{};
    GLuint emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    glm::mat4 lightViewProjection_{1.0f};
    DrawCounts counts_;
};

}  // namespace digsite
