/*
 * Draws the world from a camera with OpenGL, plus small top-down maps of it. A frame's draw call
 * splits the opaque meshes into still batches and loose moving ones, uploads both with world-space
 * vertices, refreshes the shadow map, then paints lit meshes, sky, translucent meshes and
 * particles in that order. drawMap reuses the batches and moving parts that the last draw left, so
 * it has to follow draw within a frame. Shadow maps and map pictures survive between frames and
 * are redrawn when their inputs change or they grow old. The passes share the scratch lists and
 * the triangle counter.
 */
#include "frontend/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "frontend/meshes.h"
#include "frontend/particles.h"
#include "platform/render/camera.h"
#include "platform/render/highlight.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"

namespace digsite {

namespace {

// Half the side of the square the map covers: 90 m across, so 1024 texels give about 0.088 m per
// texel.
constexpr float kShadowRadius = 45.0f;  // metres around the focus that cast shadows
// The shadow map's square moves in steps of about this much, so that the still part of the
// map (the town's batches) is redrawn every few streets driven rather than every frame; the
// focus stays within half a step of the square's middle.
constexpr float kShadowStepMetres = 8.0f;
// The shadow lookup filters over the texels around a point (up to 3 x 3, each a 2 x 2 blend),
// up to 0.13 m away at 1024 texels over 90 m; a caster kept for a shadow that near the view's
// edge must still be in the map.
constexpr float kShadowFilterMargin = 0.25f;
// The position in this list is the index into both meshes_ and meshData_, so the three must stay
// in step. Entry 0, the box, is also what an unknown name falls back to.
constexpr const char* kMeshKinds[] = {"box", "cylinder", "sphere", "cone", "plane", "capsule"};

// Serves both kinds of geometry. Batches and moving parts arrive in world space with an identity
// uModel and their own colours; single meshes arrive in mesh space with a real uModel and colour
// attribute 2 held at constant white.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;  // a batch's colours; white for a mesh of its own
uniform mat4 uModel;
uniform mat3 uNormalMatrix;  // scaled boxes keep their faces' normals: the inverse transpose
uniform mat4 uViewProjection;
uniform mat4 uLight;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vColor = aColor;
    vWorld = world.xyz;
    vNormal = normalize(uNormalMatrix * aNormal);
    vLight = uLight * world;
    gl_Position = uViewProjection * world;
}
)";

// Preceded by `const int kKernel = K;`: the shadow lookups span -K .. K texels each way.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uShadowStrength;
uniform float uEmissive;
uniform sampler2DShadow uShadow;
out vec4 fragColor;

float sunlight(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float slope = 1.0 - max(dot(n, uSunDirection), 0.0);
    float bias = 0.0008 + 0.0025 * slope;
    vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
    float lit = 0.0;
    for (int x = -kKernel; x <= kKernel; ++x)
        for (int y = -kKernel; y <= kKernel; ++y)
            lit += texture(uShadow, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
    return lit / float((2 * kKernel + 1) * (2 * kKernel + 1));
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, uSunDirection), 0.0);
    // The minimap and the markers have no shadows: no lookups for them.
    float shadow = uShadowStrength > 0.0 ? mix(1.0, sunlight(n), uShadowStrength) : 1.0;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 view = normalize(uEye - vWorld);
    float rim = pow(1.0 - max(dot(n, view), 0.0), 3.0) * 0.12;
    vec3 halfway = normalize(view + uSunDirection);
    float specular = pow(max(dot(n, halfway), 0.0), 32.0) * 0.18 * shadow;
    vec4 albedo = uColor * vColor;
    vec3 base = albedo.rgb;
    vec3 color = base * (ambient + uSunColor * diffuse * shadow) + specular + rim * uAmbientSky;
    color = mix(color, base * 1.4 + 0.15, uEmissive);
    float d = length(uEye - vWorld) * uFogDensity;
    float fog = 1.0 - exp(-d * d);
    fragColor = vec4(mix(color, uFogColor, fog), albedo.w);
}
)";

// Reads the position alone, so the vertex arrays with the batch layout work here unchanged.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLight;
void main() { gl_Position = uLight * uModel * vec4(aPosition, 1.0); }
)";

// Empty because the depth is written without it and the shadow framebuffers have no colour
// attachment.
const char* kDepthFragment = R"(
void main() {}
)";

// The sky: one triangle over the whole screen; each pixel's view ray picks its colour.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// The pixel is unprojected onto the far plane and the ray runs from the eye through that point.
// The sun is a tight disc in a wide glow: 5 degrees off its centre the power of 900 has dropped to
// about 0.03 while the power of 12 is still about 0.95.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = max(dir.y, 0.0);
    vec3 sky = mix(uHorizon, uZenith, pow(up, 0.55));
    // Below the horizon: the haze the fog fades into, a little darker.
    if (dir.y < 0.0) sky = mix(uHorizon, uHorizon * 0.85, min(-dir.y * 4.0, 1.0));
    float sun = max(dot(dir, uSunDirection), 0.0);
    sky += uSunColor * (pow(sun, 900.0) * 1.5 + pow(sun, 12.0) * 0.18);
    fragColor = vec4(sky, 1.0);
}
)";

// The corner is added after the view transform, so the quad faces the camera however it turns.
// Corners run from -1 to 1 and are halved, which makes aSize the full width in metres and not the
// radius.
const char* kParticleVertex = R"(
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSize;
uniform mat4 uView;
uniform mat4 uProjection;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
    vec4 eye = uView * vec4(aCentre, 1.0);
    eye.xy += aCorner * aSize * 0.5;
    vCorner = aCorner;
    vColor = aColor;
    vDistance = length(eye.xyz);
    gl_Position = uProjection * eye;
}
)";

// Cuts the quad to a disc: its corners lie 1.41 from the middle and are discarded past 1. The
// alpha is full out to 0.35 of the radius and fades to nothing at the rim.
const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    if (r > 1.0) discard;
    float soft = 1.0 - smoothstep(0.35, 1.0, r);
    float d = vDistance * uFogDensity;
    vec3 color = mix(vColor.rgb, uFogColor, 1.0 - exp(-d * d));
    fragColor = vec4(color, vColor.w * soft);
}
)";

using Clock = std::chrono::steady_clock;

// Seconds from `start` to the moment the GPU has done what it was given.
double finishedSince(Clock::time_point start) {
    // Without this wait the clock would measure how long the commands took to queue, not to run.
    // It stalls the pipeline, which is why draw calls this helper only when timePasses_ is set.
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The pose is built from position and rotation alone, so a scale on the camera's object does not
// distort the view.
glm::mat4 viewOf(const GameObject& object) {
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), object.position()) * glm::mat4_cast(object.rotation());
    return glm::inverse(pose);
}

// The kernel is compiled in as a constant, so a new value needs a new program, as setQuality
// makes. A kernel of 1 gives 3 x 3 = 9 lookups, a kernel of 0 a single one.
std::string litFragment(int kernel) {
    return "const int kKernel = " + std::to_string(kernel) + ";\n" + kLitFragment;
}

// The fields are matched to locations 0 to 3 of the particle vertex shader by the attribute
// pointers set in the constructor. A change here has to be made there and in the push_back of
// drawParticles too.
struct ParticleVertex {
    glm::vec3 centre;
    glm::vec2 corner;
    glm::vec4 color;
    float size;
};

// A vertex array with its vertex and index buffers filled, left bound so that the caller
// names the attributes of its own vertex layout.
template <typename Vertex>
void uploadBuffers(GLuint& vao, GLuint& vbo, GLuint& ibo, const std::vector<Vertex>& vertices,
                   const std::vector<std::uint32_t>& indices) {
    glGenVertexArrays(1, &vao);
    // Bound before the index buffer because a vertex array records the element buffer bound while
    // it is current. The vertex buffer is recorded only by the attribute pointers, so the caller
    // has to set those before binding another one.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
}

}  // namespace

// Needs a current GL context. The batcher keeps a callback that holds this object's address and
// reads meshData_, so the renderer has to stay where it was built and makeMeshes has to run before
// the first update.
SceneRenderer::SceneRenderer(const QualityTier& tier)
    : tier_(tier),
      batcher_([this](const std::string& kind) -> const MeshData& { return meshData(kind); }) {
    lit_ = std::make_unique<GlProgram>("lit", kLitVertex, litFragment(tier_.shadowKernel));
    depth_ = std::make_unique<GlProgram>("shadow", kDepthVertex, kDepthFragment);
    sky_ = std::make_unique<GlProgram>("sky", kSkyVertex, kSkyFragment);
    particle_ = std::make_unique<GlProgram>("particles", kParticleVertex, kParticleFragment);
    // Shaders take dot products with this direction and renderShadows uses it as the light's
    // position, so both count on unit length.
    atmosphere_.sunDirection = glm::normalize(atmosphere_.sunDirection);

    makeMeshes(tier_.roundSegments, tier_.sphereSegments);
    // The sky builds its corners from gl_VertexID and has no buffers, but a core profile still
    // refuses to draw without a bound vertex array.
    glGenVertexArrays(1, &emptyVao_);

    makeShadowMap(tier_.shadowSize);

    // The layout is recorded once here while the buffer has no storage yet. drawParticles refills
    // the same buffer name, so these pointers stay good.
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, size)));
    glBindVertexArray(0);
}

// Builds the shapes both as CPU data, from which batches and moving parts are assembled, and as
// GPU meshes, which drawMeshes draws singly. Runs at start and again when a tier changes the
// segment counts.
void SceneRenderer::makeMeshes(int roundSegments, int sphereSegments) {
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
        GpuMesh& m = meshes_[i];
        // Zero on the first run, when there is nothing to free yet.
        if (m.vao) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteVertexArrays(1, &m.vao);
        }
        const std::string_view kind = kMeshKinds[i];
        // Spheres and capsules take their own segment count; the other shapes share the round one.
        meshData_[i] =
            makeMesh(kind, kind == "sphere" || kind == "capsule" ? sphereSegments : roundSegments);
        const MeshData& data = meshData_[i];
        uploadBuffers(m.vao, m.vbo, m.ibo, data.vertices, data.indices);
        // Location 2, the colour, is left disabled on purpose: these meshes take the constant set
        // with glVertexAttrib4f before drawMeshes is called.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        m.count = static_cast<GLsizei>(data.indices.size());
        m.bounds = boundsOf(data);
    }
    glBindVertexArray(0);
    // The batches hold the old meshes' vertices; the shadow map was drawn with them.
    batcher_.clear();
    // The second flag forces the still part to be drawn again, the first the moving part. The
    // caster comparison in renderShadows could not notice by itself, since a rebuilt mesh keeps
    // its place in meshes_ and so its pointer.
    shadowValid_ = stillValid_ = false;
}

// Makes two depth textures of the same size: one holding the still batches alone, and one holding
// those plus the moving casters, which the lit shader samples. Calling it again replaces both.
void SceneRenderer::makeShadowMap(int size) {
    for (GLuint* fbo : {&shadowFbo_, &stillFbo_})
        if (*fbo) glDeleteFramebuffers(1, fbo);
    for (GLuint* texture : {&shadowTexture_, &stillTexture_})
        if (*texture) glDeleteTextures(1, texture);
    // Both targets share one format and size because a depth blit from one to the other requires
    // matching formats.
    const auto depthTarget = [size](GLuint& texture, GLuint& fbo, bool compared) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
        // With comparison on, linear filtering blends the results of four depth tests, which
        // softens the edge. The still map is copied and not sampled, so it needs neither.
        const GLint filter = compared ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (compared) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // There is no colour attachment, so drawing to and reading from colour are switched off to
        // keep the framebuffer complete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    };
    depthTarget(shadowTexture_, shadowFbo_, true);
    depthTarget(stillTexture_, stillFbo_, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
    // The new textures hold no depths yet, so neither may be taken for an earlier frame's result.
    shadowValid_ = stillValid_ = false;
}

// Gives the target storage of the asked size, keeping what it has when the size already fits. When
// it does rebuild it leaves framebuffer 0 bound, so callers bind the target after this call and
// not before.
void SceneRenderer::ensureTarget(Target& target, int width, int height) {
    if (target.fbo && target.width == width && target.height == height) return;
    release(target);
    glGenRenderbuffers(1, &target.color);
    glBindRenderbuffer(GL_RENDERBUFFER, target.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    // The format carries stencil as well as depth because it is attached to the combined
    // depth-stencil point, and draw clears both.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &target.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              target.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    target.width = width;
    target.height = height;
}

// Resetting the whole struct zeroes the names and the size, so a second release deletes nothing
// and ensureTarget knows it has to build afresh.
void SceneRenderer::release(Target& target) {
    if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
    if (target.color) glDeleteRenderbuffers(1, &target.color);
    if (target.depth) glDeleteRenderbuffers(1, &target.depth);
    target = {};
}

// Rebuilds just what differs between the old tier and the new one. The shadow maps exist even when
// a tier has shadows off; draw then skips the pass.
void SceneRenderer::setQuality(const QualityTier& tier) {
    if (tier.shadowKernel != tier_.shadowKernel)
        lit_ = std::make_unique<GlProgram>("lit", kLitVertex, litFragment(tier.shadowKernel));
    if (tier.shadowSize != shadowSize_) makeShadowMap(tier.shadowSize);
    if (tier.roundSegments != tier_.roundSegments || tier.sphereSegments != tier_.sphereSegments)
        makeMeshes(tier.roundSegments, tier.sphereSegments);
    if (tier.renderScale >= 1.0f) release(scaled_);
    // At zero or below drawMap paints straight into the window, so the kept pictures would be dead
    // weight.
    if (tier.minimapHz <= 0.0f) {
        for (MapPicture& m : maps_) release(m.target);
        maps_.clear();
    }
    // Assigned last because the comparisons above need the old values.
    tier_ = tier;
}

// Expects the vertex array and its vertex buffer to be bound, as uploadBuffers leaves them. The
// locations match the lit vertex shader, with the colour at 2.
void SceneRenderer::setBatchAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
}

// Brings the GPU copies in line with the batcher's list, matching them by serial. A serial already
// uploaded is taken as unchanged, so new contents have to come under a new serial.
void SceneRenderer::uploadBatches() {
    // Frees the buffers of batches that are gone. The names are deleted by hand before the entry
    // is erased, since GpuMesh is handled here as plain GL names.
    std::erase_if(batchMeshes_, [this](auto& entry) {
        for (const auto& [key, batch] : batcher_.batches())
            if (batch.serial == entry.first) return false;
        const GpuMesh& m = entry.second;
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
        return true;
    });
    for (const auto& [key, batch] : batcher_.batches()) {
        if (batchMeshes_.count(batch.serial)) continue;
        GpuMesh& m = batchMeshes_[batch.serial];
        uploadBuffers(m.vao, m.vbo, m.ibo, batch.vertices, batch.indices);
        setBatchAttributes();
        m.count = static_cast<GLsizei>(batch.indexCount);
        m.bounds = batch.bounds;
    }
    glBindVertexArray(0);
    // Comes after the loop because the uploads read the batches' vertices and indices. From here
    // on drawing needs just the serial, the bounds and the parts.
    batcher_.releaseVertices();
}

// Culls twice, first the whole batch and then its parts, and sends what is left of a batch as one
// multi-draw. Returns the number of such calls. The program must be in use, and uploadBatches must
// have run or the lookup by serial throws.
int SceneRenderer::drawBatches(const ClipVolume& seen, GlProgram& program, bool twoSided) {
    int drawn = 0;
    // The vertices already hold world positions and final colours, so the model is the identity
    // and the colour white.
    const glm::mat4 identity(1.0f);
    program.set("uModel", identity);
    program.set("uNormalMatrix", glm::mat3(1.0f));
    program.set("uColor", glm::vec4(1.0f));
    program.set("uEmissive", 0.0f);
    for (const auto& [key, batch] : batcher_.batches()) {
        if (batch.twoSided != twoSided) continue;
        const GpuMesh& m = batchMeshes_.at(batch.serial);
        if (!seen.mayContain(m.bounds, identity)) continue;
        // The members that may be seen, neighbours in the indices joined into one run.
        partCounts_.clear();
        partOffsets_.clear();
        std::uint32_t runEnd = 0;
        for (const StaticBatch::Part& part : batch.parts) {
            if (!seen.mayContain(part.bounds, identity)) continue;
            // Parts of 36, 36 and 60 indices start at 0, 36 and 72. If all three are seen they
            // become one run of 132; if the middle one is culled, runEnd is 36 when the third
            // starts at 72, and a second run opens.
            if (!partCounts_.empty() && runEnd == part.first) {
                partCounts_.back() += static_cast<GLsizei>(part.count);
            } else {
                partCounts_.push_back(static_cast<GLsizei>(part.count));
                // The offset is in bytes, not indices: a part starting at index 36 gives 36 x 4 =
                // 144.
                partOffsets_.push_back(
                    reinterpret_cast<const void*>(part.first * sizeof(std::uint32_t)));
            }
            runEnd = part.first + part.count;
            triangles_ += part.count / 3;
        }
        // A batch's box can touch the view while none of its parts do; that costs no draw call.
        if (partCounts_.empty()) continue;
        ++drawn;
        glBindVertexArray(m.vao);
        glMultiDrawElements(GL_TRIANGLES, partCounts_.data(), GL_UNSIGNED_INT, partOffsets_.data(),
                            static_cast<GLsizei>(partCounts_.size()));
    }
    return drawn;
}

// The GL context must still be current here. GL ignores the name 0, so what was not created needs
// no test.
SceneRenderer::~SceneRenderer() {
    for (auto& [serial, m] : batchMeshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    if (movingMesh_.vao) {
        glDeleteBuffers(1, &movingMesh_.vbo);
        glDeleteBuffers(1, &movingMesh_.ibo);
        glDeleteVertexArrays(1, &movingMesh_.vao);
    }
    release(scaled_);
    for (MapPicture& m : maps_) release(m.target);
    for (GpuMesh& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &stillFbo_);
    glDeleteTextures(1, &stillTexture_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &particleVao_);
}

// An unknown kind gives the box. mesh falls back the same way, so the CPU shape and the GPU shape
// for one name agree.
const MeshData& SceneRenderer::meshData(const std::string& kind) const {
    for (std::size_t i = 0; i < meshData_.size(); ++i)
        if (kind == kMeshKinds[i]) return meshData_[i];
    return meshData_[0];
}

const SceneRenderer::GpuMesh& SceneRenderer::mesh(const std::string& kind) const {
    for (std::size_t i = 0; i < meshes_.size(); ++i)
        if (kind == kMeshKinds[i]) return meshes_[i];
    return meshes_[0];
}

// Updates the shadow map around the focus and sets lightViewProjection_, which the lit shader
// needs to look it up. It has two levels of reuse: the still batches are redrawn when the light
// matrix or their list changes, and the finished map when that happens or a moving caster changes.
// Needs uploadBatches and buildMoving to have run this frame.
void SceneRenderer::renderShadows(const glm::vec3& focus, const ClipVolume& seen) {
    // The square moves in whole steps of whole texels: the shadows' edges do not crawl as the
    // camera moves, and the still part stays valid between steps.
    // The light looks along the sun from a fixed place, so that only the square moves: a
    // light placed over the focus would slide the whole map with every step the camera took.
    const glm::vec3 sun = atmosphere_.sunDirection;
    // With the sun almost overhead the usual up vector would be parallel to the view direction and
    // the matrix would collapse, so another axis takes over.
    const glm::mat4 lightView = glm::lookAtLH(
        sun, glm::vec3(0.0f), std::fabs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
    const glm::vec3 origin(lightView * glm::vec4(focus, 1.0f));
    const float texel = 2.0f * kShadowRadius / static_cast<float>(shadowSize_);
    // At 1024 texels, 8 m is 91.02 texels, rounded to 91, so the step is 7.998 m. The floor of one
    // texel keeps a very small map from giving a step of 0, by which the next line would divide.
    const float step = std::max(1.0f, std::round(kShadowStepMetres / texel)) * texel;
    // A focus at 13 m gives 13 / 7.998 = 1.63, which rounds to 2, so the square is centred on 16.0
    // m. The depth is snapped as well; otherwise the matrix would differ with small moves and the
    // comparison below would fail.
    const glm::vec3 snapped = glm::round(origin / step) * step;
    // From 119 m towards the sun to 180 m beyond the focus, as seen along the sun.
    const glm::mat4 lightProjection = glm::orthoLH_NO(
        snapped.x - kShadowRadius, snapped.x + kShadowRadius, snapped.y - kShadowRadius,
        snapped.y + kShadowRadius, snapped.z - 119.0f, snapped.z + 180.0f);
    lightViewProjection_ = lightProjection * lightView;
    const ClipVolume lit(lightViewProjection_);

    // The still part: every batch in the light's square, wherever the camera looks, so that
    // turning the camera does not redraw it. It is drawn apart and copied in each frame
    // before the moving casters.
    stillBatches_.clear();
    for (const auto& [key, batch] : batcher_.batches()) {
        const GpuMesh& m = batchMeshes_.at(batch.serial);
        if (lit.mayContain(m.bounds, glm::mat4(1.0f))) stillBatches_.push_back(batch.serial);
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // planes and open shapes cast from both sides
    // Pushes the stored depths a little away from the light, more on steep faces, so that a lit
    // surface does not shadow itself. It has to be switched off again on both ways out of this
    // method.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_->use();
    depth_->set("uLight", lightViewProjection_);
    // One identity model serves both parts, since batches and moving parts alike are stored in
    // world space.
    depth_->set("uModel", glm::mat4(1.0f));
    // The comparison is exact, which works because the snapping repeats the same matrix within a
    // step. A batch that comes, goes or gets a new serial changes the list and also forces a
    // redraw.
    const bool stillRedrawn =
        !stillValid_ || lightViewProjection_ != stillLight_ || stillBatches_ != drawnStillBatches_;
    if (stillRedrawn) {
        glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glClear(GL_DEPTH_BUFFER_BIT);
        for (std::uint64_t serial : stillBatches_) {
            const GpuMesh& m = batchMeshes_.at(serial);
            glBindVertexArray(m.vao);
            // Whole batches are drawn without culling their parts, so that the kept map stays
            // right for whatever the camera turns to.
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
            counts_.shadowTriangles += m.count / 3;
        }
        counts_.shadow += static_cast<int>(stillBatches_.size());
        counts_.shadowStillRedrawn = true;
        // The swap records what was drawn and hands the old list's memory back for the next frame.
        // The size had to be counted before it.
        drawnStillBatches_.swap(stillBatches_);
        stillLight_ = lightViewProjection_;
        stillValid_ = true;
    }

    // The moving part. Outside the light's volume GL would clip it anyway; a shadow falling
    // only where the camera does not look is never read.
    casters_.clear();
    castingParts_.clear();
    const glm::mat4 identity(1.0f);
    for (std::size_t i = 0; i < moving_.size(); ++i) {
        const MovingPart& part = moving_[i];
        if (lit.mayContain(part.bounds, identity) &&
            seen.mayShadow(part.bounds, identity, -sun, kShadowFilterMargin)) {
            // Mesh and model are enough to tell whether the shadow is the same; a change of colour
            // does not force a redraw.
            casters_.push_back({part.mesh, part.model});
            castingParts_.push_back(i);
        }
    }
    // The same still part and the same casters in the same places draw the same map.
    if (!stillRedrawn && shadowValid_ && casters_ == drawnCasters_) {
        counts_.shadowKept = true;
        glDisable(GL_POLYGON_OFFSET_FILL);
        // The texture keeps last time's depths. What remains is to put back the framebuffer draw
        // was using, since the still pass may have bound another.
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    // Overwrites the whole map, so it needs no clear and last frame's moving shadows vanish with
    // it. GL allows depth to be copied with GL_NEAREST alone.
    glBlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // drawParts adds to this shared counter, so it starts from zero to give this pass its own
    // figure.
    triangles_ = 0;
    counts_.shadow += drawParts(castingParts_);
    counts_.shadowTriangles += triangles_;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    // Recorded once the map really holds these casters, so the next frame compares against what
    // was drawn.
    drawnCasters_.swap(casters_);
    shadowValid_ = true;
}

// Transforms the loose meshes on the CPU into one buffer, rebuilt each frame, so that a pass can
// draw many of them with one call and no uniforms per mesh. Each entry of moving_ remembers its
// range in that buffer.
void SceneRenderer::buildMoving() {
    movingVertices_.clear();
    movingIndices_.clear();
    moving_.clear();
    for (const MeshDraw& d : loose_) {
        const std::size_t first = movingIndices_.size();
        const MeshBounds bounds =
            appendMesh(movingVertices_, movingIndices_, meshData(d.renderer->mesh), d.model,
                       d.renderer->color);
        // A mesh of 36 indices appended after 60 others gets count 36 and byte offset 240. The
        // mesh pointer and the model are kept for the caster comparison in renderShadows, not for
        // drawing.
        moving_.push_back({bounds, &mesh(d.renderer->mesh), d.model,
                           static_cast<GLsizei>(movingIndices_.size() - first),
                           first * sizeof(std::uint32_t), d.renderer->mesh == "plane"});
    }
    if (!moving_.empty()) {
        GpuMesh& m = movingMesh_;
        // Created empty on the first frame that has something moving, so that the attributes are
        // recorded once; the storage is filled just below.
        if (!m.vao) {
            const std::vector<BatchVertex> none;
            uploadBuffers(m.vao, m.vbo, m.ibo, none, {});
            setBatchAttributes();
        }
        glBindVertexArray(m.vao);
        // The vertex array brings its index buffer with it but not the array buffer, which has to
        // be bound by hand before it is filled.
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        // Giving the buffer new storage lets the driver leave the old one to draws still in flight
        // instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(movingVertices_.size() * sizeof(BatchVertex)),
                     movingVertices_.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(movingIndices_.size() * sizeof(std::uint32_t)),
                     movingIndices_.data(), GL_STREAM_DRAW);
        glBindVertexArray(0);
    }
}

// Draws the chosen entries of moving_ in one multi-draw and returns the number of calls, 1 or 0.
// The caller has the program in use with its uniforms set, and resets triangles_ when it wants a
// separate count.
int SceneRenderer::drawParts(const std::vector<std::size_t>& parts) {
    if (parts.empty()) return 0;
    partCounts_.clear();
    partOffsets_.clear();
    for (std::size_t i : parts) {
        partCounts_.push_back(moving_[i].count);
        partOffsets_.push_back(reinterpret_cast<const void*>(moving_[i].offset));
        triangles_ += moving_[i].count / 3;
    }
    glBindVertexArray(movingMesh_.vao);
    glMultiDrawElements(GL_TRIANGLES, partCounts_.data(), GL_UNSIGNED_INT, partOffsets_.data(),
                        static_cast<GLsizei>(partCounts_.size()));
    return 1;
}

// Called once per side setting because draw changes face culling between the two. It reads moving_
// as the last buildMoving left it, which is how the maps come to show the same moving parts as the
// view.
int SceneRenderer::drawMoving(const ClipVolume& seen, GlProgram& program, bool twoSided) {
    const glm::mat4 identity(1.0f);
    visibleParts_.clear();
    for (std::size_t i = 0; i < moving_.size(); ++i)
        if (moving_[i].twoSided == twoSided && seen.mayContain(moving_[i].bounds, identity))
            visibleParts_.push_back(i);
    if (visibleParts_.empty()) return 0;
    program.set("uModel", identity);
    program.set("uNormalMatrix", glm::mat3(1.0f));
    program.set("uColor", glm::vec4(1.0f));
    program.set("uEmissive", 0.0f);
    return drawParts(visibleParts_);
}

// Draws meshes one at a time in the given order, with uniforms per mesh; draw and renderMap use it
// for the translucent list. The caller must have set the constant colour of attribute 2, which
// these vertex arrays do not supply.
int SceneRenderer::drawMeshes(const std::vector<MeshDraw>& draws, const ClipVolume& seen,
                              GlProgram& program, double realSeconds, bool translucent) {
    int drawn = 0;
    for (const MeshDraw& d : draws) {
        const GpuMesh& m = mesh(d.renderer->mesh);
        // These bounds are in mesh space, unlike those of batches and moving parts, so the real
        // model goes in with them.
        if (!seen.mayContain(m.bounds, d.model)) continue;
        ++drawn;
        glm::vec4 color = d.renderer->color;
        float emissive = 0.0f;
        // The highlight's alpha replaces the colour's own and also drives the glow: an alpha of
        // 0.5 gives 0.35 + 0.3 x 0.5 = 0.5. The maps pass false and show the plain colour.
        if (translucent && d.highlight) {
            color.w = d.highlight->alphaAt(realSeconds);
            emissive = 0.35f + 0.3f * color.w;
        }
        program.set("uModel", d.model);
        // Stretching a box to twice its length in x has to halve the normals' x part to keep them
        // square to the faces, which the inverse transpose does.
        program.set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(d.model))));
        program.set("uColor", color);
        program.set("uEmissive", emissive);
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        triangles_ += m.count / 3;
    }
    return drawn;
}

void SceneRenderer::drawSky(const glm::mat4& viewProjection, const glm::vec3& eye) {
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    sky_->use();
    sky_->set("uInverseViewProjection", glm::inverse(viewProjection));
    sky_->set("uEye", eye);
    sky_->set("uZenith", atmosphere_.skyZenith);
    sky_->set("uHorizon", atmosphere_.skyHorizon);
    sky_->set("uSunDirection", atmosphere_.sunDirection);
    sky_->set("uSunColor", atmosphere_.sunColor);
    glBindVertexArray(emptyVao_);
    // The corners (-1,-1), (3,-1) and (-1,3) run counter-clockwise, the back side under the GL_CW
    // set in draw, so culling must be off here. The two-sided pass before it leaves it so.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Expands each particle into six vertices on the CPU and draws them in one call, blended over the
// finished scene.
void SceneRenderer::drawParticles(const ParticleField& field, const glm::mat4& view,
                                  const glm::mat4& projection, const glm::vec3& eye) {
    if (field.particles().empty()) return;
    std::vector<ParticleVertex> vertices;
    vertices.reserve(field.particles().size() * 6);
    // Far ones first, so the soft edges blend over what is behind them.
    std::vector<const Particle*> order;
    // Pointers are sorted because the field is const and moving them is cheaper than moving
    // particles. They hold only as long as the field is left alone, which is the length of this
    // call.
    for (const Particle& p : field.particles()) order.push_back(&p);
    // Squared distances give the same order as distances and spare the square root.
    std::sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
        return glm::dot(a->position - eye, a->position - eye) >
               glm::dot(b->position - eye, b->position - eye);
    });
    static constexpr glm::vec2 kCorners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Particle* p : order) {
        glm::vec4 color = p->color;
        // Fade in quickly, out slowly.
        const float t = p->age / p->lifetime;
        // The fade-in is complete at an eighth of the lifetime: at t = 0.0625 the factor is 0.5 x
        // 0.94 = 0.47, at 0.125 it is 0.875, at 0.5 it is 0.5, and it reaches 0 at the end.
        color.w *= std::min(t * 8.0f, 1.0f) * (1.0f - t);
        for (const glm::vec2& c : kCorners) vertices.push_back({p->position, c, color, p->size});
    }
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ParticleVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    particle_->use();
    particle_->set("uView", view);
    particle_->set("uProjection", projection);
    particle_->set("uFogColor", atmosphere_.skyHorizon);
    particle_->set("uFogDensity", atmosphere_.fogDensity);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so walls hide particles, but nothing is written, so one particle's
    // soft edge does not cut out another behind it.
    glDepthMask(GL_FALSE);
    // The quads run counter-clockwise on screen and would be culled; the translucent pass may have
    // switched culling on just before.
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Paints one frame into the window's framebuffer and leaves it bound for the maps. The order
// matters: geometry is uploaded before anything draws it, shadows come before the lit pass that
// samples them, and blended things come last.
void SceneRenderer::draw(const SceneView& view, const ParticleField& particles, int width,
                         int height, double realSeconds) {
    // Restarts the numbering by which drawMap finds the picture belonging to its call.
    mapCalls_ = 0;
    counts_ = {};
    shadowSeconds_ = viewSeconds_ = 0.0;
    const auto start = Clock::now();
    counts_.meshes = static_cast<int>(view.opaque.size() + view.translucent.size());
    counts_.opaque = static_cast<int>(view.opaque.size());
    // Sorts the opaque meshes into batches, with those that stay out of them listed in loose_. The
    // two calls that follow turn each half into GPU buffers, which every later pass relies on.
    batcher_.update(view.opaque, loose_);
    uploadBatches();
    buildMoving();
    counts_.batches = static_cast<int>(batcher_.batches().size());
    counts_.batched = counts_.opaque - static_cast<int>(loose_.size());
    // Below full scale the view is drawn into its own smaller picture.
    int viewWidth = width, viewHeight = height;
    drawFbo_ = 0;
    if (view.camera && tier_.renderScale < 1.0f) {
        // A window of 1920 x 1080 at a scale of 0.75 is drawn at 1440 x 810. The floor of 1 keeps
        // a tiny window from asking for an empty picture.
        viewWidth = std::max(1, static_cast<int>(std::lround(width * tier_.renderScale)));
        viewHeight = std::max(1, static_cast<int>(std::lround(height * tier_.renderScale)));
        ensureTarget(scaled_, viewWidth, viewHeight);
        drawFbo_ = scaled_.fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glViewport(0, 0, viewWidth, viewHeight);
    // A scissor left on would limit the clear below and the final blit as well.
    glDisable(GL_SCISSOR_TEST);
    // The horizon colour is also the fog colour, so a frame without a camera shows plain haze.
    glClearColor(atmosphere_.skyHorizon.x, atmosphere_.skyHorizon.y, atmosphere_.skyHorizon.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The smaller picture is chosen only when there is a camera, so at this point the window
    // itself has been cleared and nothing needs copying.
    if (!view.camera) return;

    const GameObject& eyeObject = view.camera->gameObject();
    const glm::vec3 eye = eyeObject.position();
    const glm::mat4 viewMatrix = viewOf(eyeObject);
    // Taken from the window and not from the rounded smaller picture, because that picture is
    // stretched to the window in the end.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    // The projection divides by the tangent of half the angle, which breaks down towards 0 and 180
    // degrees.
    const float fov = glm::radians(std::clamp(view.camera->fov, 5.0f, 170.0f));
    const glm::mat4 projection = glm::perspectiveLH_NO(fov, aspect, 0.1f, 600.0f);
    const glm::mat4 viewProjection = projection * viewMatrix;
    const ClipVolume seen(viewProjection);

    // Shadows around where the camera looks, a little ahead of it.
    const glm::vec3 focus = eye + eyeObject.forward() * 18.0f;
    // The height is dropped so that a camera moving up or down does not shift the shadow square.
    if (tier_.shadows) renderShadows(glm::vec3(focus.x, 0.0f, focus.z), seen);
    if (timePasses_) shadowSeconds_ = finishedSince(start);
    const auto viewStart = Clock::now();
    // The shadow pass may have left the viewport at the size of its map.
    glViewport(0, 0, viewWidth, viewHeight);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed world: outward faces are clockwise on screen
    lit_->use();
    lit_->set("uViewProjection", viewProjection);
    lit_->set("uLight", lightViewProjection_);
    lit_->set("uSunDirection", atmosphere_.sunDirection);
    lit_->set("uSunColor", atmosphere_.sunColor);
    lit_->set("uAmbientSky", atmosphere_.ambientSky);
    lit_->set("uAmbientGround", atmosphere_.ambientGround);
    lit_->set("uEye", eye);
    lit_->set("uFogColor", atmosphere_.skyHorizon);
    lit_->set("uFogDensity", atmosphere_.fogDensity);
    // At zero strength the shader skips its shadow lookups, so with shadows off it does not matter
    // what the texture and the light matrix hold.
    lit_->set("uShadowStrength", tier_.shadows ? 1.0f : 0.0f);
    lit_->set("uShadow", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Planes are seen from both sides (a sign, a roof), the rest only from outside.
    triangles_ = 0;
    counts_.view += drawBatches(seen, *lit_, false);
    counts_.view += drawMoving(seen, *lit_, false);
    glDisable(GL_CULL_FACE);
    counts_.view += drawBatches(seen, *lit_, true);
    counts_.view += drawMoving(seen, *lit_, true);

    // Read before the translucent pass, so this figure covers opaque triangles alone.
    counts_.viewTriangles = triangles_;
    drawSky(viewProjection, eye);

    if (!view.translucent.empty()) {
        std::vector<MeshDraw> sorted = view.translucent;
        // Orders by the mesh's origin, the translation column of its model, farthest first, so
        // that near surfaces blend over far ones.
        std::sort(sorted.begin(), sorted.end(), [&](const MeshDraw& a, const MeshDraw& b) {
            const glm::vec3 pa(a.model[3]), pb(b.model[3]);
            return glm::dot(pa - eye, pa - eye) > glm::dot(pb - eye, pb - eye);
        });
        lit_->use();
        lit_->set("uShadowStrength", 0.0f);
        // This value belongs to the context and not to a vertex array, and the shader multiplies
        // by it, so it is set before the single meshes are drawn.
        glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // The two-sided pass had switched culling off. With it on, a translucent shape blends its
        // near faces without its far ones showing through.
        glEnable(GL_CULL_FACE);
        counts_.view += drawMeshes(sorted, seen, *lit_, realSeconds, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    drawParticles(particles, viewMatrix, projection, eye);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    if (drawFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Stretches the smaller picture over the window, smoothing as it goes. Only colour is
        // copied; the depth stays behind, and the maps clear their own.
        glBlitFramebuffer(0, 0, viewWidth, viewHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        drawFbo_ = 0;
    }
    if (timePasses_) viewSeconds_ = finishedSince(viewStart);
}

// Shows a top-down map centred on the target inside a window rectangle. Depending on the tier it
// is drawn afresh into the window or copied from a kept picture that is refreshed at minimapHz.
void SceneRenderer::drawMap(const SceneView& view, const GameObject& target, const UiRect& rect,
                            int windowHeight, float metresAcross, double realSeconds) {
    const int x = static_cast<int>(rect.x), w = static_cast<int>(rect.width);
    const int h = static_cast<int>(rect.height);
    // The rectangle counts down from the top and GL up from the bottom: in a window 720 high, a
    // rectangle at 10 with height 200 starts at 720 - 10 - 200 = 510.
    const int y = windowHeight - static_cast<int>(rect.y) - h;
    if (w <= 0 || h <= 0) return;
    // Pictures are told apart by the order of the calls in a frame, so several maps should be
    // asked for in the same order each time.
    const std::size_t slot = mapCalls_++;
    if (tier_.minimapHz <= 0.0f) {
        glViewport(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        // glClear ignores the viewport, so without the scissor renderMap would wipe the whole
        // window.
        glScissor(x, y, w, h);
        renderMap(view, target.position(), w, h, metresAcross);
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    if (maps_.size() <= slot) maps_.resize(slot + 1);
    MapPicture& picture = maps_[slot];
    // The markers and the machine's dot are drawn over it every frame; between redraws the
    // picture lags the machine by at most a tenth of a second (a pixel or two at a run).
    const bool due = !picture.drawn || picture.target.width != w || picture.target.height != h ||
                     realSeconds < picture.drawnAt ||
                     realSeconds - picture.drawnAt >= 1.0 / tier_.minimapHz;
    // At a minimapHz of 10 a picture is redrawn once it is 0.1 s old. It is also redrawn when new,
    // when its size changed, or when the clock went backwards, which would otherwise freeze it
    // until the clock caught up.
    if (due) {
        ensureTarget(picture.target, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, picture.target.fbo);
        glViewport(0, 0, w, h);
        renderMap(view, target.position(), w, h, metresAcross);
        picture.drawn = true;
        picture.drawnAt = realSeconds;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.target.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Done every frame, since draw has cleared the window. Source and destination have the same
    // size, so no filtering is needed.
    glBlitFramebuffer(0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws the map into whatever framebuffer and viewport the caller has set. It sets the lit
// program's uniforms anew and leaves them changed, which is fine because draw sets them again
// before its own use.
void SceneRenderer::renderMap(const SceneView& view, const glm::vec3& centre, int w, int h,
                              float metresAcross) {
    glClearColor(0.36f, 0.42f, 0.33f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::mat4 viewMatrix =
        glm::lookAtLH(centre + glm::vec3(0, 150, 0), centre, glm::vec3(0, 0, 1));
    // metresAcross spans the height of the picture, and the width follows from its shape: a 300 x
    // 200 map of 100 m shows 150 m by 100 m.
    const float half = metresAcross * 0.5f;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const glm::mat4 projection =
        glm::orthoLH_NO(-half * aspect, half * aspect, -half, half, 1.0f, 400.0f);
    const ClipVolume seen(projection * viewMatrix);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    lit_->use();
    lit_->set("uViewProjection", projection * viewMatrix);
    lit_->set("uLight", lightViewProjection_);
    // A fixed sun and fixed ambient light keep the map equally readable whatever the atmosphere in
    // the main view.
    lit_->set("uSunDirection", glm::normalize(glm::vec3(0.2f, 1.0f, 0.3f)));
    lit_->set("uSunColor", glm::vec3(0.8f));
    lit_->set("uAmbientSky", glm::vec3(0.45f));
    lit_->set("uAmbientGround", glm::vec3(0.3f));
    lit_->set("uEye", centre + glm::vec3(0, 150, 0));
    lit_->set("uFogColor", atmosphere_.skyHorizon);
    // The eye is 150 m up, so the usual density would haze the whole map. Zero makes the fog
    // factor 1 - exp(0) = 0.
    lit_->set("uFogDensity", 0.0f);
    lit_->set("uShadowStrength", 0.0f);
    triangles_ = 0;
    // Both kinds are drawn under the same state, as culling is off here, but the method takes one
    // side setting per call, so it takes two.
    counts_.map += drawBatches(seen, *lit_, false) + drawBatches(seen, *lit_, true);
    counts_.map += drawMoving(seen, *lit_, false) + drawMoving(seen, *lit_, true);
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    counts_.map += drawMeshes(view.translucent, seen, *lit_, 0.0, false);
    // Added up rather than assigned, because several maps may be redrawn in one frame; draw resets
    // the total.
    counts_.mapTriangles += triangles_;
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace digsite
