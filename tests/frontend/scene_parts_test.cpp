// The parts of the 3D picture that are plain data: meshes, particles, the markers' pulse, the
// follow camera and the animators' states.

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "frontend/animator_player.h"
#include "frontend/meshes.h"
#include "frontend/particles.h"
#include "platform/engine.h"
#include "platform/render/follow_camera.h"
#include "platform/render/highlight.h"
#include "platform/render/particle_emitter.h"
#include "platform/services/animator.h"

namespace digsite {
namespace {

TEST(MeshTest, EveryShapeIsWoundOutwardsAndNormalsFaceOut) {
    for (const char* kind : {"box", "cylinder", "sphere", "cone", "capsule"}) {
        SCOPED_TRACE(kind);
        const MeshData m = makeMesh(kind);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        int faces = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const glm::vec3 a = m.vertices[m.indices[i]].position,
                            b = m.vertices[m.indices[i + 1]].position,
                            c = m.vertices[m.indices[i + 2]].position;
            const glm::vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-7f) continue;
            ++faces;
            // Convex shapes round the origin: each face's winding points away from it.
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
        }
        EXPECT_GT(faces, 10);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            if (glm::length(v.position) > 1e-4f) {
                EXPECT_GT(glm::dot(v.normal, v.position), -1e-4f);
            }
        }
    }
    // The plane faces up.
    for (const MeshVertex& v : makeMesh("plane").vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

TEST(MeshTest, SizesAreTheUsualOnes) {
    struct Case {
        const char* kind;
        glm::vec3 extent;
    };
    for (const Case& c :
         {Case{"box", {1, 1, 1}}, Case{"sphere", {1, 1, 1}}, Case{"cylinder", {1, 2, 1}},
          Case{"capsule", {1, 2, 1}}, Case{"cone", {1, 1, 1}}, Case{"plane", {10, 0, 10}}}) {
        SCOPED_TRACE(c.kind);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : makeMesh(c.kind).vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(hi[k] - lo[k], c.extent[k], 1e-3f);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(hi[k] + lo[k], 0.0f, 1e-3f) << "centred";
    }
}

TEST(ParticleTest, EmittersStreamAtTheirRateAndParticlesDieOfAge) {
    Engine engine;
    GameObject& dust = engine.createObject("Dust");
    auto& emitter = dust.addComponent<ParticleEmitter>();
    emitter.rate = 30;
    ParticleField field;
    // 1.5 births a frame: the half owed is carried, not lost.
    field.advance({&emitter}, 0.05f);
    EXPECT_EQ(field.particles().size(), 1u);
    field.advance({&emitter}, 0.05f);
    EXPECT_EQ(field.particles().size(), 3u);
    // Hidden: no more births, and what is there fades out within its lifetime.
    field.advance({}, 3.0f);
    EXPECT_TRUE(field.particles().empty());
}

TEST(HighlightTest, PulsesBetweenItsBoundsOncePerPeriod) {
    Highlight h;
    EXPECT_FLOAT_EQ(h.alphaAt(0.0), h.minAlpha);
    EXPECT_NEAR(h.alphaAt(h.pulseSeconds / 2), h.maxAlpha, 1e-5f);
    EXPECT_NEAR(h.alphaAt(h.pulseSeconds * 3), h.minAlpha, 1e-5f);
}

TEST(FollowCameraTest, JumpsToItsPlaceThenEasesBehindTheTurningTarget) {
    Engine engine;
    GameObject& machine = engine.createObject("Machine");
    GameObject& eye = engine.createObject("Eye");
    auto& follow = eye.addComponent<FollowCamera>();
    follow.target = &machine;
    follow.offset = {0, 5, -10};
    engine.runFrame(1.0f / 60.0f);
    EXPECT_NEAR(glm::distance(eye.position(), glm::vec3(0, 5, -10)), 0.0f, 1e-4f);
    EXPECT_GT(glm::dot(eye.forward(), glm::normalize(glm::vec3(0, 1.5f, 0) - eye.position())),
              0.999f);
    // The machine turns to face +x: the camera swings round behind it, not at once.
    machine.setEulerAngles({0, 90, 0});
    engine.runFrame(1.0f / 60.0f);
    const glm::vec3 wanted(-10, 5, 0);
    const float gap = glm::distance(eye.position(), wanted);
    EXPECT_GT(gap, 1.0f);
    for (int i = 0; i < 240; ++i) engine.runFrame(1.0f / 60.0f);
    EXPECT_NEAR(glm::distance(eye.position(), wanted), 0.0f, 1e-2f);
}

TEST(AnimationControllerTest, FaultsNameTheirPlace) {
    struct Case {
        const char* text;
        const char* pointer;
    };
    for (const Case& c :
         {Case{R"({ "states": { "open": { "rotation": [0, 90] } } })", "/states/open/rotation"},
          Case{R"({ "states": { "open": { "then": "shut" } } })", "/states/open/then"},
          Case{R"({ "states": {}, "triggers": { "Go": "open" } })", "/triggers/Go"},
          Case{R"({ "clips": {} })", "/clips"}}) {
        SCOPED_TRACE(c.text);
        try {
            parseAnimationController(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.pointer) + ":", 0), 0u) << e.what();
        }
    }
}

TEST(AnimatorPlayerTest, PlaysStatesBoolsAndTriggersAsTheControllerFileSays) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("digsite-anim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "animations");
    std::ofstream(dir / "animations" / "gate.json") << R"({
        "states": { "closed": { "seconds": 0, "target": "Door", "rotation": [0, 0, 0] },
                    "open": { "seconds": 1, "target": "Door", "rotation": [0, 90, 0] },
                    "knock": { "seconds": 0.5, "target": "Door", "position": [0, 0, 1], "then": "back" },
                    "back": { "seconds": 0.5, "target": "Door", "position": [0, 0, 0] } },
        "bools": { "Wide": "open" },
        "triggers": { "Knock": "knock" } })";
    Engine engine;
    GameObject& gate = engine.createObject("Gate");
    GameObject& door = engine.createObject("Door", &gate);
    auto& animator = gate.addComponent<Animator>();
    animator.controller = "gate";
    animator.states = {"closed", "open", "knock", "back"};
    AnimatorPlayer player(engine, dir);
    player.update({&animator}, 0.1f);
    EXPECT_NEAR(door.localEulerAngles().y, 0.0f, 1e-3f) << "the default state is as authored";

    animator.play("open");
    player.update({&animator}, 0.5f);
    const float halfway = door.localEulerAngles().y;
    EXPECT_GT(halfway, 10.0f);
    EXPECT_LT(halfway, 80.0f);
    player.update({&animator}, 0.6f);
    EXPECT_NEAR(door.localEulerAngles().y, 90.0f, 1e-2f);

    animator.setTrigger("Knock");
    player.update({&animator}, 0.5f);
    EXPECT_NEAR(door.localPosition().z, 1.0f, 1e-4f);
    player.update({&animator}, 0.5f);
    EXPECT_NEAR(door.localPosition().z, 0.0f, 1e-4f) << "then: back";

    animator.play("closed");
    player.update({&animator}, 0.1f);
    animator.setBool("Wide", true);
    player.update({&animator}, 1.0f);
    EXPECT_NEAR(door.localEulerAngles().y, 90.0f, 1e-2f);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace digsite
