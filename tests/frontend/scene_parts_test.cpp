// The parts of the 3D picture that are plain data: meshes, particles, the markers' pulse, the
// follow camera and the animators' states.

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/animator_player.h"
#include "frontend/guidance.h"
#include "frontend/meshes.h"
#include "frontend/particles.h"
#include "game/script_types.h"
#include "platform/content/scene_loader.h"
#include "platform/engine.h"
#include "platform/render/follow_camera.h"
#include "platform/render/highlight.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/euler.h"
#include "platform/services/animator.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace digsite {
namespace {

// Every check holds at the low tier's detail as at full detail.
constexpr int kDetails[] = {12, kRoundSegments};

TEST(MeshTest, EveryShapeIsWoundOutwardsAndNormalsFaceOut) {
    for (int segments : kDetails)
        for (const char* kind : {"box", "cylinder", "sphere", "cone", "capsule"}) {
            SCOPED_TRACE(std::string(kind) + " at " + std::to_string(segments) + " segments");
            const MeshData m = makeMesh(kind, segments);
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

TEST(MeshTest, EveryShapeIsClosedWithoutTrianglesOfNoArea) {
    // Vertices at one place are one corner (the seams and caps repeat them for their own
    // normals): then a closed surface wound one way uses each edge once in each direction. A
    // triangle of no area left in would join a corner to itself; a real one left out with it
    // would open a hole, an edge used one way only.
    for (int segments : {8, 12, kRoundSegments})
        for (const char* kind : {"box", "cylinder", "sphere", "cone", "capsule"}) {
            SCOPED_TRACE(std::string(kind) + " at " + std::to_string(segments) + " segments");
            const MeshData m = makeMesh(kind, segments);
            const auto corner = [&](std::uint32_t i) {
                const glm::vec3 p = glm::round(m.vertices[i].position * 1e4f);
                return std::tuple{static_cast<int>(p.x), static_cast<int>(p.y),
                                  static_cast<int>(p.z)};
            };
            std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
            for (std::size_t i = 0; i < m.indices.size(); i += 3)
                for (int k = 0; k < 3; ++k) {
                    const auto from = corner(m.indices[i + k]);
                    const auto to = corner(m.indices[i + (k + 1) % 3]);
                    ASSERT_NE(from, to) << "triangle " << i / 3 << " has no area";
                    ++edges[{from, to}];
                }
            for (const auto& [edge, uses] : edges) {
                EXPECT_EQ(uses, 1) << "an edge drawn twice the same way";
                const auto back = edges.find({edge.second, edge.first});
                EXPECT_TRUE(back != edges.end() && back->second == 1) << "an open edge";
            }
        }
}

TEST(MeshTest, SizesAreTheUsualOnes) {
    struct Case {
        const char* kind;
        glm::vec3 extent;
    };
    for (int segments : {6, 12, kRoundSegments})
        for (const Case& c :
             {Case{"box", {1, 1, 1}}, Case{"sphere", {1, 1, 1}}, Case{"cylinder", {1, 2, 1}},
              Case{"capsule", {1, 2, 1}}, Case{"cone", {1, 1, 1}}, Case{"plane", {10, 0, 10}}}) {
            SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(segments) + " segments");
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const MeshVertex& v : makeMesh(c.kind, segments).vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(hi[k] - lo[k], c.extent[k], 1e-3f);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(hi[k] + lo[k], 0.0f, 1e-3f) << "centred";
        }
}

TEST(MeshTest, LessDetailIsFewerTriangles) {
    // A sphere's triangles grow with the square of its segments: half the segments, a quarter.
    for (const char* kind : {"sphere", "capsule"}) {
        EXPECT_LT(makeMesh(kind, 12).indices.size() * 3, makeMesh(kind).indices.size()) << kind;
        EXPECT_LT(makeMesh(kind, 8).indices.size() * 2, makeMesh(kind, 12).indices.size()) << kind;
    }
    EXPECT_LT(makeMesh("cylinder", 12).indices.size(), makeMesh("cylinder").indices.size());
    EXPECT_EQ(makeMesh("box", 12).indices.size(), makeMesh("box").indices.size());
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

TEST(ParticleTest, SnowFlakesAreThrownUpAndFallBackWithoutGrowing) {
    Engine engine;
    GameObject& blade = engine.createObject("Blade");
    auto& emitter = blade.addComponent<ParticleEmitter>();
    emitter.effect = "snow";
    emitter.rate = 20;
    emitter.size = 0.2f;
    emitter.speed = 1.0f;
    ParticleField field;
    field.advance({&emitter}, 0.05f);
    ASSERT_EQ(field.particles().size(), 1u);
    const Particle flake = field.particles().front();
    EXPECT_GT(flake.velocity.y, 0.0f) << "thrown up";
    // 0.9 s on, inside its lifetime, the flake is falling, at its birth size, unlike dust
    // that swells.
    for (int i = 0; i < 18; ++i) field.advance({}, 0.05f);
    ASSERT_FALSE(field.particles().empty());
    EXPECT_LT(field.particles().front().velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(field.particles().front().size, flake.size);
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

// The player's orbit keys turn the view around the machine at the same distance; the far
// view moves out; recenter brings the level's own view back exactly.
TEST(FollowCameraTest, OrbitsZoomsAndRecentersAroundTheTarget) {
    Engine engine;
    GameObject& machine = engine.createObject("Machine");
    GameObject& eye = engine.createObject("Eye");
    auto& follow = eye.addComponent<FollowCamera>();
    follow.target = &machine;
    follow.offset = {0, 0.001f, -10};
    follow.smoothSeconds = 0.0f;
    engine.runFrame(1.0f / 60.0f);
    const glm::vec3 home = eye.position();
    engine.input().setAxis("CameraOrbit", 1.0f);
    for (int i = 0; i < 60; ++i) engine.runFrame(1.0f / 60.0f);  // 90 degrees in a second
    engine.input().setAxis("CameraOrbit", 0.0f);
    engine.runFrame(1.0f / 60.0f);
    EXPECT_NEAR(glm::length(eye.position()), 10.0f, 0.05f);
    EXPECT_NEAR(eye.position().x, -10.0f, 0.3f) << "a quarter turn round to the left side";
    follow.toggleFar();
    engine.runFrame(1.0f / 60.0f);
    EXPECT_GT(glm::length(eye.position()), 15.0f);
    follow.toggleFar();
    follow.recenter();
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(eye.position(), home);
}

TEST(GuidanceTest, TheArrowSitsOverAPlaceInViewElseOnTheEdgeTowardsIt) {
    // A camera at the origin looking along +z, 90 degrees across a square window.
    const glm::mat4 vp = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 0.1f, 600.0f);
    struct Case {
        glm::vec3 point;
        bool onScreen;
        glm::vec2 at;  // expected, window pixels of a 200 x 200 window, margin 10, top 40
    };
    const Case cases[] = {
        {{0, 0, 10}, true, {100, 100}},    // straight ahead: the middle
        {{50, 0, 10}, false, {190, 100}},  // far right: the right edge
        {{0, 50, 10}, false, {100, 40}},   // high up: below the top band
        {{0, 7, 10}, false, {100, 40}},    // in view but under the top band: pushed below it
        {{-3, 0, -10}, false, {10, 100}},  // behind, a little left: the left edge, not mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        const ArrowPlace p = placeArrow(vp, c.point, 200, 200, 10, 40);
        EXPECT_EQ(p.onScreen, c.onScreen);
        EXPECT_NEAR(p.at.x, c.at.x, 0.5f);
        EXPECT_NEAR(p.at.y, c.at.y, 0.5f);
    }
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
          Case{R"({ "clips": {} })", "/clips"},
          Case{R"({ "states": { "a": { "position": [0, 0, 1], "move": [0, 0, 1] } } })",
               "/states/a/move"},
          Case{R"({ "states": { "a": { "rotation": [0, 0, 0], "turn": [9, 0, 0] } } })",
               "/states/a/turn"},
          Case{R"({ "states": { "a": { "move": [0, 0, 1], "pivot": [0, -1, 0] } } })",
               "/states/a/pivot"}}) {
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

// A controller file in a fresh content folder of its own, removed with the fixture.
class AnimatorFiles : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir / "animations");
        std::ofstream(dir / "animations" / (name + ".json")) << text;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("digsite-anim-files-" + std::to_string(::getpid()));
    Engine engine;
};

glm::vec3 worldPoint(const GameObject& o, const glm::vec3& local) {
    return glm::vec3(o.localToWorld() * glm::vec4(local, 1.0f));
}

// One file serves two figures standing apart and facing different ways: `turn` and `move`
// are against each figure's own home pose, and `pivot` keeps the grip (the hammer's lower
// end) where the hand holds it all through the swing.
TEST_F(AnimatorFiles, TurnsAndMovesAgainstTheHomePoseAboutThePivot) {
    write("figure", R"({
        "states": { "swing": { "seconds": 0.5, "target": "Arm/Hammer", "turn": [90, 0, 0],
                               "pivot": [0, -0.5, 0], "then": "rest" },
                    "rest": { "seconds": 0.5, "target": "Arm/Hammer", "turn": [0, 0, 0],
                              "pivot": [0, -0.5, 0] },
                    "fall": { "seconds": 1, "target": "", "move": [0, 0, -2],
                              "turn": [-90, 0, 0], "pivot": [0, 0, 0] } },
        "triggers": { "Hit": "swing", "Fall": "fall" } })");
    struct Figure {
        GameObject* root;
        GameObject* hammer;
        Animator* animator;
    };
    std::vector<Figure> figures;
    for (const auto& [at, yaw] :
         {std::pair{glm::vec3(0, 0, 0), 0.0f}, std::pair{glm::vec3(10, 0, 5), 90.0f}}) {
        GameObject& root = engine.createObject("Figure" + std::to_string(figures.size()));
        root.setLocalPosition(at);
        root.setLocalEulerAngles({0, yaw, 0});
        GameObject& arm = engine.createObject("Arm", &root);
        GameObject& hammer = engine.createObject("Hammer", &arm);
        hammer.setLocalPosition({0.3f, 1.2f, 0.0f});
        hammer.setLocalScale({0.1f, 0.6f, 0.1f});
        auto& animator = root.addComponent<Animator>();
        animator.controller = "figure";
        figures.push_back({&root, &hammer, &animator});
    }
    std::vector<Animator*> all;
    for (const Figure& f : figures) all.push_back(f.animator);
    AnimatorPlayer player(engine, dir);
    player.update(all, 0.0f);
    const glm::vec3 homePosition = figures[0].hammer->localPosition();
    const glm::quat homeRotation = figures[0].hammer->localRotation();

    for (const Figure& f : figures) {
        SCOPED_TRACE(f.root->name());
        const glm::vec3 grip = worldPoint(*f.hammer, {0, -0.5f, 0});
        f.animator->setTrigger("Hit");
        player.update(all, 0.25f);
        EXPECT_GT(angleBetween(f.hammer->localRotation(), homeRotation), 20.0f);
        EXPECT_NEAR(glm::distance(worldPoint(*f.hammer, {0, -0.5f, 0}), grip), 0.0f, 1e-4f);
        player.update(all, 0.25f);
        // +90 about x tips the handle from the figure's up to its forward.
        EXPECT_GT(glm::dot(f.hammer->up(), f.root->forward()), 0.999f);
        EXPECT_NEAR(glm::distance(worldPoint(*f.hammer, {0, -0.5f, 0}), grip), 0.0f, 1e-4f);

        // Struck again halfway back: the second swing still ends at home, not beside it.
        player.update(all, 0.2f);
        f.animator->setTrigger("Hit");
        for (int i = 0; i < 4; ++i) player.update(all, 0.25f);
        EXPECT_NEAR(glm::distance(f.hammer->localPosition(), homePosition), 0.0f, 1e-4f);
        EXPECT_LT(angleBetween(f.hammer->localRotation(), homeRotation), 0.05f);

        // Switched off halfway (no longer among the drawn animators) and shown again.
        f.animator->setTrigger("Hit");
        player.update(all, 0.25f);
        player.update({}, 0.1f);
        f.animator->setTrigger("Hit");
        for (int i = 0; i < 4; ++i) player.update(all, 0.25f);
        EXPECT_NEAR(glm::distance(f.hammer->localPosition(), homePosition), 0.0f, 1e-4f);
        EXPECT_LT(angleBetween(f.hammer->localRotation(), homeRotation), 0.05f);
    }

    // Thrown back in his own frame: the second figure faces +x, so "back" is -x.
    figures[1].animator->setTrigger("Fall");
    player.update(all, 1.0f);
    EXPECT_NEAR(glm::distance(figures[1].root->localPosition(), glm::vec3(8, 0, 5)), 0.0f, 1e-4f);
    EXPECT_GT(glm::dot(figures[1].root->up(), glm::vec3(-1, 0, 0)), 0.999f) << "on his back";
    EXPECT_NEAR(glm::distance(figures[0].root->localPosition(), glm::vec3(0)), 0.0f, 1e-6f);
}

// A cover fades through its CanvasGroup when it has one (so a clear cover lets the pointer
// through), else through its Image's colour.
TEST_F(AnimatorFiles, FadesTheGroupElseTheImageByFlags) {
    write("cover", R"({
        "states": { "shown": { "seconds": 1, "target": "Cover", "alpha": 1 },
                    "clear": { "seconds": 1, "target": "Cover", "alpha": 0 } },
        "bools": { "FadeIN": "shown", "FadeOut": "clear" } })");
    for (const bool grouped : {true, false}) {
        SCOPED_TRACE(grouped ? "CanvasGroup" : "Image");
        GameObject& fader = engine.createObject(grouped ? "GroupFader" : "ImageFader");
        GameObject& cover = engine.createObject("Cover", &fader);
        auto& image = cover.addComponent<Image>();
        image.color = {0, 0, 0, grouped ? 1.0f : 0.0f};
        CanvasGroup* group = grouped ? &cover.addComponent<CanvasGroup>() : nullptr;
        if (group) group->alpha = 0.0f;
        const auto alpha = [&] { return group ? group->alpha : image.color.w; };
        auto& animator = fader.addComponent<Animator>();
        animator.controller = "cover";
        animator.bools = {{"FadeIN", false}, {"FadeOut", false}};
        AnimatorPlayer player(engine, dir);
        player.update({&animator}, 0.1f);
        EXPECT_EQ(alpha(), 0.0f);

        animator.setBool("FadeIN", true);
        player.update({&animator}, 0.5f);
        EXPECT_GT(alpha(), 0.2f);
        EXPECT_LT(alpha(), 0.8f);
        player.update({&animator}, 0.6f);
        EXPECT_FLOAT_EQ(alpha(), 1.0f);
        animator.setBool("FadeIN", false);
        animator.setBool("FadeOut", true);
        player.update({&animator}, 1.0f);
        EXPECT_FLOAT_EQ(alpha(), 0.0f);
        if (group) {
            EXPECT_FLOAT_EQ(image.color.w, 1.0f) << "the picture's own colour stays";
        }
    }
}

// The shipped figures against their controller files: a renamed part or a flag spelt
// otherwise than the script sets it loads cleanly and only leaves a figure standing still in
// the window. The names are the ones the level scripts set on each animator.
TEST(ShippedAnimators, EachPlaysWhatItsScriptsSet) {
    struct Uses {
        std::vector<std::string> bools, triggers;
        bool met = false;
    };
    std::map<std::string, Uses> uses = {
        {"Levels/Level3/PipeSite/HammerWorker", {{}, {"HitHammer", "FlyBack"}}},
        {"HammerWorker", {{}, {"HitHammer", "FlyBack"}}},
        {"Levels/Level3/Fader", {{"FadeIN", "FadeOut"}, {}}},
        {"Levels/Level3/WorkerYard/Worker", {{"hold"}, {}}},
        {"Fleet/BulldozerYard/Bulldozer/Pivot/Piston/Hand/Seat/WorkerFigure", {{}, {"HitHammer"}}},
        {"Levels/Level2/Rack/Joint", {{}, {"HitHammer"}}}};
    const SceneLoader loader(gameTypes(), builtinContentDir());
    Engine engine;
    std::vector<GameObject*> roots;
    for (const ContentBuild& build :
         {loader.buildScene(engine, "Game"), loader.buildPrefab(engine, "HammerWorker")}) {
        ASSERT_TRUE(build.ok()) << build.errors.front();
        for (const Handle<GameObject> h : build.roots) roots.push_back(h.get());
    }
    std::vector<GameObject*> open(roots.begin(), roots.end());
    while (!open.empty()) {
        GameObject& object = *open.back();
        open.pop_back();
        for (GameObject* child : object.children()) open.push_back(child);
        const auto* animator = object.getComponent<Animator>();
        if (!animator) continue;
        SCOPED_TRACE(object.path());
        ASSERT_FALSE(animator->controller.empty()) << "never moves in the window";
        std::ifstream in(builtinContentDir() / "animations" / (animator->controller + ".json"));
        ASSERT_TRUE(in) << animator->controller;
        std::stringstream text;
        text << in.rdbuf();
        const AnimationController c = parseAnimationController(text.str());
        for (const auto& [name, state] : c.states) {
            const GameObject* target = state.target.empty() ? &object : object.find(state.target);
            ASSERT_NE(target, nullptr) << name << ": " << state.target;
            if (state.alpha) {
                EXPECT_TRUE(target->getComponent<CanvasGroup>() || target->getComponent<Image>())
                    << name << " fades nothing";
            }
        }
        auto it = uses.find(object.path());
        if (it == uses.end()) continue;
        it->second.met = true;
        for (const std::string& flag : it->second.bools) EXPECT_TRUE(c.bools.count(flag)) << flag;
        for (const std::string& t : it->second.triggers) EXPECT_TRUE(c.triggers.count(t)) << t;
    }
    for (const auto& [path, use] : uses) EXPECT_TRUE(use.met) << path << " is gone";
}

}  // namespace
}  // namespace digsite
