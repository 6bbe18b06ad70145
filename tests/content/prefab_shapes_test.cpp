// The shipped machine prefabs against what the level scripts address on them: the parking
// markers walk up a fixed number of parents from the tagged trigger body, the pipe scripts
// hang loads under the magnet's parent, and the joint controls and cameras name parts by
// path. A prefab that drifts from these shapes loads cleanly and fails only mid-level, so
// the shapes are pinned here.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/script_types.h"
#include "missions/snow/MapDestroyingItem.h"
#include "platform/content/scene_loader.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/services/minimap.h"
#include "platform/services/services.h"

namespace digsite {
namespace {

struct FieldRef {
    const char* type;
    const char* field;
    const char* target;  // below the root; "" is the root itself
};

struct Shape {
    const char* prefab;
    const char* bodyTag;                  // the trigger body the parking markers meet; "" for none
    int bodyDepth;                        // parents from that body up to the root
    std::vector<const char*> components;  // on the root
    std::vector<FieldRef> refs;
    bool magnet;  // carries exactly one "Magnet" trigger with a parent
};

void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.prefab;
}

const std::vector<const char*> kVehicle = {"Rigidbody", "BoxCollider", "VehicleController",
                                           "MinimapMarker"};

std::vector<const char*> vehicleWith(std::vector<const char*> more) {
    std::vector<const char*> all = kVehicle;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> table = {
        {"Excavator",
         "Excavator",
         3,
         vehicleWith({"ExcavatorControl"}),
         {{"ExcavatorControl", "body", "Body"},
          {"ExcavatorControl", "lBow", "Body/Boom"},
          {"ExcavatorControl", "arm", "Body/Boom/Stick"},
          {"ExcavatorControl", "hand", "Body/Boom/Stick/Bucket"},
          {"FollowCamera", "target", ""}},
         false},
        {"Bulldozer",
         "Buldozer",
         2,
         vehicleWith({"BuildozerControl"}),
         {{"BuildozerControl", "Piston", "Pivot"},
          {"BuildozerControl", "PistonChild", "Pivot/Piston"},
          {"BuildozerControl", "hand", "Pivot/Piston/Hand"},
          {"FollowCamera", "target", ""}},
         false},
        {"MagnetCrane",
         "Excavator",
         3,
         vehicleWith({"ExcavatorControl"}),
         {{"ExcavatorControl", "body", "Body"},
          {"ExcavatorControl", "lBow", "Body/Boom"},
          {"ExcavatorControl", "arm", "Body/Boom/Jib"},
          {"ExcavatorControl", "hand", "Body/Boom/Jib/Hook"},
          {"FollowCamera", "target", ""}},
         true},
        {"WheelLoader", "Loader", 2, kVehicle, {{"FollowCamera", "target", ""}}, false},
        {"WheelLoaderB", "Loader", 2, kVehicle, {{"FollowCamera", "target", ""}}, false},
        {"BulldozerB",
         "Buldozer",
         2,
         vehicleWith({"BuildozerControl"}),
         {{"BuildozerControl", "Piston", "Pivot"},
          {"BuildozerControl", "PistonChild", "Pivot/Piston"},
          {"BuildozerControl", "hand", "Pivot/Piston/Hand"},
          {"FollowCamera", "target", ""}},
         false},
        {"Planner",
         "Planner",
         3,
         vehicleWith({"ExcavatorControl"}),
         {{"ExcavatorControl", "body", "Body"},
          {"ExcavatorControl", "lBow", "Body/Boom"},
          {"ExcavatorControl", "arm", "Body/Boom/Stick"},
          {"ExcavatorControl", "hand", "Body/Boom/Stick/Head"},
          {"FollowCamera", "target", ""}},
         false},
        {"Driller",
         "Driller",
         3,
         vehicleWith({"ExcavatorControl"}),
         {{"ExcavatorControl", "body", "Body"},
          {"ExcavatorControl", "lBow", "Body/Boom"},
          {"ExcavatorControl", "arm", "Body/Boom/Stick"},
          {"ExcavatorControl", "hand", "Body/Boom/Stick/Mast"},
          {"FollowCamera", "target", ""}},
         false},
        {"TreeCutter",
         "TreeCutter",
         3,
         vehicleWith({"ExcavatorControl"}),
         {{"ExcavatorControl", "body", "Body"},
          {"ExcavatorControl", "lBow", "Body/Boom"},
          {"ExcavatorControl", "arm", "Body/Boom/Stick"},
          {"ExcavatorControl", "hand", "Body/Boom/Stick/Jaws"},
          {"FollowCamera", "target", ""}},
         false},
        {"MagnetPicker",
         "",
         0,
         vehicleWith({"MagneticpickerControl"}),
         {{"MagneticpickerControl", "Piston", "Mast/Piston"}, {"FollowCamera", "target", ""}},
         true},
        {"MixerTruck",
         "Mixture",
         2,
         kVehicle,
         {{"FollowCamera", "target", ""}, {"WheelMover", "enabled", "Drum"}},
         false},
        {"Roller", "Roller", 2, kVehicle, {{"FollowCamera", "target", ""}}, false},
    };
    return table;
}

GameObject* rootOf(const ContentBuild& build) {
    if (build.roots.size() != 1) return nullptr;
    return build.roots.front().get();
}

void collectTagged(GameObject& object, const std::string& tag, std::vector<GameObject*>& out) {
    if (object.tag() == tag) out.push_back(&object);
    for (int i = 0; i < object.childCount(); ++i) collectTagged(*object.child(i), tag, out);
}

// The one object tagged `tag` below root, which must carry a trigger box.
GameObject* onlyTriggerTagged(GameObject& root, const std::string& tag) {
    std::vector<GameObject*> tagged;
    collectTagged(root, tag, tagged);
    EXPECT_EQ(tagged.size(), 1u) << "objects tagged " << tag;
    if (tagged.size() != 1) return nullptr;
    const auto* box = tagged.front()->getComponent<BoxCollider>();
    EXPECT_TRUE(box != nullptr && box->isTrigger) << tagged.front()->path() << " is no trigger";
    return tagged.front();
}

int depthBelow(const GameObject& root, const GameObject* object) {
    int depth = 0;
    for (; object != nullptr && object != &root; object = object->parent()) ++depth;
    return object == &root ? depth : -1;
}

class PrefabShapes : public ::testing::TestWithParam<Shape> {
protected:
    Engine engine;
    SceneLoader loader{gameTypes(), builtinContentDir()};
};

TEST_P(PrefabShapes, CarriesWhatTheScriptsAddress) {
    const Shape& shape = GetParam();
    const ContentBuild build = loader.buildPrefab(engine, shape.prefab);
    ASSERT_TRUE(build.ok()) << build.errors.front();
    GameObject* root = rootOf(build);
    ASSERT_NE(root, nullptr);

    for (const char* type : shape.components)
        EXPECT_NE(gameTypes().findOn(*root, type), nullptr) << "root lacks " << type;

    if (*shape.bodyTag != '\0') {
        const GameObject* body = onlyTriggerTagged(*root, shape.bodyTag);
        EXPECT_EQ(depthBelow(*root, body), shape.bodyDepth);
    }

    if (shape.magnet) {
        const GameObject* magnet = onlyTriggerTagged(*root, "Magnet");
        // Loads hang under the magnet's parent, which must be part of the moving arm.
        EXPECT_GE(depthBelow(*root, magnet), 2);
    } else {
        std::vector<GameObject*> magnets;
        collectTagged(*root, "Magnet", magnets);
        EXPECT_TRUE(magnets.empty());
    }

    for (const FieldRef& ref : shape.refs) {
        GameObject* holder = *ref.target == '\0' ? root : root->find(ref.target);
        ASSERT_NE(holder, nullptr) << ref.target;
        if (std::string(ref.field) == "enabled") {
            // The part itself carries the component, switched on.
            const Component* part = gameTypes().findOn(*holder, ref.type);
            ASSERT_NE(part, nullptr) << ref.target << " lacks " << ref.type;
            EXPECT_TRUE(part->isEnabled());
            continue;
        }
        const GameObject* owner = root;
        if (std::string(ref.type) == "FollowCamera") owner = root->find("Cam");
        ASSERT_NE(owner, nullptr);
        const Component* component = gameTypes().findOn(*owner, ref.type);
        ASSERT_NE(component, nullptr) << owner->path() << " lacks " << ref.type;
        EXPECT_EQ(gameTypes().read(*component, ref.field), holder->path())
            << ref.type << "." << ref.field;
        // The arm control switches its last joint's box on 5 seconds after start; a joint
        // without one is an error in the log of every level that drives the machine.
        if (std::string(ref.type) == "ExcavatorControl" && std::string(ref.field) == "hand") {
            EXPECT_NE(holder->getComponent<BoxCollider>(), nullptr) << holder->path();
        }
    }

    // The follow camera is off until its level's start-up hands it over.
    const GameObject* cam = root->find("Cam");
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->isActive());
    EXPECT_NE(gameTypes().findOn(*cam, "Camera"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Machines, PrefabShapes, ::testing::ValuesIn(shapes()),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.prefab);
                         });

// The hammer worker is no vehicle: Level3Parking shows him and fires his two animations.
TEST(HammerWorkerPrefab, IsAFigureWithBothAnimations) {
    Engine engine;
    const ContentBuild build =
        SceneLoader(gameTypes(), builtinContentDir()).buildPrefab(engine, "HammerWorker");
    ASSERT_TRUE(build.ok()) << build.errors.front();
    GameObject* root = rootOf(build);
    ASSERT_NE(root, nullptr);
    const Component* animator = gameTypes().findOn(*root, "Animator");
    ASSERT_NE(animator, nullptr);
    const Json states = gameTypes().read(*animator, "states");
    for (const char* state : {"HitHammer", "FlyBack"})
        EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << state;
    // Not "Player": the worker's triggers (level completion, gates) must not see him.
    EXPECT_NE(root->tag(), "Player");
    EXPECT_EQ(gameTypes().findOn(*root, "VehicleController"), nullptr);
}

// Line-up B's mission scripts address their machines by number and by tag: each script sits
// on a trigger and shows that trigger's children by index (load, dust, carried tree), the
// level markers and rock pieces react to a tagged body. A child out of order shows the wrong
// load mid-level, so the triggers, their indexed children and the tags are pinned here.
struct Sensor {
    const char* prefab;
    const char* path;    // the trigger below the root
    const char* script;  // the mission script on it; "" for none
    const char* tag;     // the trigger's own tag; "" for none
    bool activeAtStart;
    std::vector<const char*> children;  // its first children, in order, all off at start
};

void PrintTo(const Sensor& sensor, std::ostream* out) {
    *out << sensor.prefab << "/" << sensor.path;
}

class LineUpBSensors : public ::testing::TestWithParam<Sensor> {
protected:
    Engine engine;
    SceneLoader loader{gameTypes(), builtinContentDir()};
};

TEST_P(LineUpBSensors, SitWhereTheirScriptsLookForThem) {
    const Sensor& sensor = GetParam();
    const ContentBuild build = loader.buildPrefab(engine, sensor.prefab);
    ASSERT_TRUE(build.ok()) << build.errors.front();
    GameObject* root = rootOf(build);
    ASSERT_NE(root, nullptr);
    GameObject* trigger = root->find(sensor.path);
    ASSERT_NE(trigger, nullptr) << sensor.path;
    EXPECT_EQ(trigger->isActive(), sensor.activeAtStart);
    const auto* box = trigger->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    if (*sensor.script != '\0') {
        EXPECT_NE(gameTypes().findOn(*trigger, sensor.script), nullptr)
            << "lacks " << sensor.script;
    }
    if (*sensor.tag != '\0') {
        EXPECT_EQ(onlyTriggerTagged(*root, sensor.tag), trigger);
    }
    ASSERT_GE(trigger->childCount(), static_cast<int>(sensor.children.size()));
    for (std::size_t i = 0; i < sensor.children.size(); ++i) {
        const GameObject* child = trigger->child(static_cast<int>(i));
        EXPECT_EQ(child->name(), sensor.children[i]) << "child " << i;
        EXPECT_FALSE(child->isActive()) << child->path() << " shows before its script does";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Machines, LineUpBSensors,
    ::testing::Values(
        Sensor{"Planner",
               "Body/Boom/Stick/Head/Tool",
               "newplanner",
               "",
               true,
               {"Load", "Dust", "Tree"}},
        Sensor{
            "TreeCutter", "Body/Boom/Stick/Jaws", "NEWJAW", "", true, {"Tree0", "Tree1", "Tree2"}},
        Sensor{"Driller", "Body/Boom/Stick/Mast/Bit", "", "DrillBit", true, {}},
        Sensor{"BulldozerB", "Pivot/Piston/Hand/Scoop", "sNOWdetect", "", true, {"Load", "Dust"}},
        // Off: nothing tagged "tree" roams the levels that push no trunk.
        Sensor{"BulldozerB", "Pivot/Piston/Hand/TreeSensor", "", "tree", false, {}},
        Sensor{"WheelLoaderB", "Arms/Bed/Grab", "NEWJAW", "", true, {"Tree0", "Tree1", "Tree2"}},
        Sensor{"WheelLoaderB", "Frame/EndSensor", "", "Player", true, {}}),
    [](const ::testing::TestParamInfo<Sensor>& info) {
        std::string name = std::string(info.param.prefab) + "_" + info.param.path;
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    });

// The arm machines answer the excavator's four arm axes, each joint turning; the planner's
// tool rides on its head untouched, because its script tips it to (-90,0,0) and back and a
// control turning it too would fight the tween.
TEST(LineUpBArms, TurnOnTheExcavatorsAxesAndLeaveThePlannersToolToItsScript) {
    constexpr float kStep = 0.02f;
    for (const auto& [prefab, hand] : {std::pair{"Planner", "Body/Boom/Stick/Head"},
                                       std::pair{"Driller", "Body/Boom/Stick/Mast"},
                                       std::pair{"TreeCutter", "Body/Boom/Stick/Jaws"}}) {
        SCOPED_TRACE(prefab);
        Engine engine;
        const ContentBuild build =
            SceneLoader(gameTypes(), builtinContentDir()).buildPrefab(engine, prefab);
        ASSERT_TRUE(build.ok()) << build.errors.front();
        GameObject* root = rootOf(build);
        ASSERT_NE(root, nullptr);
        engine.attach(*root);
        engine.runFrame(kStep);
        const std::vector<const char*> joints = {"Body", "Body/Boom", "Body/Boom/Stick", hand};
        std::vector<glm::vec3> rest;
        for (const char* joint : joints) rest.push_back(root->find(joint)->localEulerAngles());
        for (const char* axis : {"ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm", "ExcvatorHand"})
            engine.input().setAxis(axis, -1.0f);
        for (int i = 0; i < 20; ++i) engine.runFrame(kStep);
        for (std::size_t j = 0; j < joints.size(); ++j)
            EXPECT_GT(glm::length(root->find(joints[j])->localEulerAngles() - rest[j]), 1.0f)
                << joints[j] << " did not turn";
        if (GameObject* tool = root->find("Body/Boom/Stick/Head/Tool")) {
            EXPECT_LT(glm::length(tool->localEulerAngles()), 1e-4f);
        }
    }
}

// The driller's bit is what its levels' rock pieces watch for: lowered onto a piece that waits
// for the bit's tag, the piece goes a second later; one waiting for another tag stays.
TEST(DrillerPrefab, ItsBitTakesTheRockPiecesThatWaitForIt) {
    constexpr float kStep = 0.02f;
    for (const auto& [waitsFor, taken] :
         {std::pair{"DrillBit", true}, std::pair{"Player", false}}) {
        SCOPED_TRACE(waitsFor);
        Engine engine;
        engine.setPhysics(std::make_unique<BulletWorld>(engine));
        engine.setServices(makeHeadlessServices(engine, {}));
        const ContentBuild build =
            SceneLoader(gameTypes(), builtinContentDir()).buildPrefab(engine, "Driller");
        ASSERT_TRUE(build.ok()) << build.errors.front();
        GameObject* root = rootOf(build);
        ASSERT_NE(root, nullptr);
        GameObject& ground = engine.createObject("Ground");
        auto& floor = ground.addComponent<BoxCollider>();
        floor.setCenter(glm::vec3(0.0f, -0.5f, 0.0f));
        floor.setSize(glm::vec3(60.0f, 1.0f, 60.0f));
        engine.attach(*root);
        engine.runFrame(kStep);
        // A piece on the ground clear of the hanging bit, on the way the bit comes down as the
        // boom lowers (the tip swings in towards the cab).
        const GameObject& bit = *root->find("Body/Boom/Stick/Mast/Bit");
        const glm::vec3 rest = bit.position();
        GameObject& piece = engine.createObject("Piece");
        piece.setPosition(glm::vec3(rest.x, 0.5f, rest.z - 0.95f));
        piece.addComponent<BoxCollider>();
        piece.addComponent<MinimapMarker>();
        piece.addComponent<MapDestroyingItem>().tag = waitsFor;
        engine.runFrame(kStep);
        ASSERT_NE(engine.findByName("Piece"), nullptr);
        ASSERT_TRUE(piece.getComponent<MinimapMarker>()->isEnabled()) << "touched at rest";

        engine.input().setAxis("ExcvatorArm", 1.0f);
        for (int i = 0; i < 100; ++i) engine.runFrame(kStep);
        EXPECT_LT(bit.position().y, 0.0f) << "the bit never came down";
        EXPECT_EQ(engine.findByName("Piece") == nullptr, taken);
    }
}

// Line-up B's start-up starts the bulldozer's engine but never hands its driver the controls,
// so the machine comes with them.
TEST(BulldozerBPrefab, ComesWithItsControlsOn) {
    Engine engine;
    const ContentBuild build =
        SceneLoader(gameTypes(), builtinContentDir()).buildPrefab(engine, "BulldozerB");
    ASSERT_TRUE(build.ok()) << build.errors.front();
    GameObject* root = rootOf(build);
    ASSERT_NE(root, nullptr);
    const Component* vehicle = gameTypes().findOn(*root, "VehicleController");
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(gameTypes().read(*vehicle, "canControl").get<bool>());
}

// Whether the segment from a to b passes through the bounds of the part's mesh (built-in
// meshes span -0.5..0.5 in their object's space, a cylinder -1..1 along its axis).
bool blocks(const GameObject& part, const Renderer& look, glm::vec3 a, glm::vec3 b) {
    const glm::mat4 toPart = glm::inverse(part.localToWorld());
    const glm::vec3 p = toPart * glm::vec4(a, 1.0f);
    const glm::vec3 d = glm::vec3(toPart * glm::vec4(b, 1.0f)) - p;
    const glm::vec3 half(0.5f, look.mesh == "cylinder" ? 1.0f : 0.5f, 0.5f);
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) {
            if (std::abs(p[axis]) > half[axis]) return false;
            continue;
        }
        float t0 = (-half[axis] - p[axis]) / d[axis];
        float t1 = (half[axis] - p[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

void collectLooks(GameObject& object, const GameObject& skip,
                  std::vector<std::pair<GameObject*, const Renderer*>>& out) {
    if (&object == &skip) return;
    if (const auto* look = object.getComponent<Renderer>()) out.emplace_back(&object, look);
    for (int i = 0; i < object.childCount(); ++i) collectLooks(*object.child(i), skip, out);
}

// The wheel loader carries its loads in front of its cab (level 4's pipe on the bed, level 8's
// trees and pipes on the forks there): its follow camera must look over the cab at them, not
// into its back. The camera stands at its offset behind the machine; a load shows above the
// deck's middle and across its width.
TEST(WheelLoaderPrefab, ItsFollowCameraSeesWhatTheBedCarries) {
    Engine engine;
    const ContentBuild build =
        SceneLoader(gameTypes(), builtinContentDir()).buildPrefab(engine, "WheelLoader");
    ASSERT_TRUE(build.ok()) << build.errors.front();
    GameObject* root = rootOf(build);
    ASSERT_NE(root, nullptr);
    GameObject* cam = root->find("Cam");
    GameObject* bed = root->find("Arms/Bed");
    ASSERT_TRUE(cam && bed);
    const Component* follow = gameTypes().findOn(*cam, "FollowCamera");
    ASSERT_NE(follow, nullptr);
    const Json offset = gameTypes().read(*follow, "offset");
    const glm::vec3 eye(offset[0].get<float>(), offset[1].get<float>(), offset[2].get<float>());

    std::vector<std::pair<GameObject*, const Renderer*>> looks;
    collectLooks(*root, *bed, looks);  // what the load lies on is no cover
    ASSERT_FALSE(looks.empty());
    const glm::vec3 deck = bed->position();
    for (const glm::vec3 load : {deck + glm::vec3(0, 0.5f, 0), deck + glm::vec3(-1, 0.5f, 0),
                                 deck + glm::vec3(1, 0.5f, 0)}) {
        SCOPED_TRACE(::testing::Message() << "load at x " << load.x);
        for (const auto& [part, look] : looks)
            EXPECT_FALSE(blocks(*part, *look, eye, load)) << part->path() << " hides it";
    }
}

// The arms the player works on "ExcvatorArm" whose controls compare the raw 0..360 angle:
// limits that cross 0 load cleanly, yet leave an arm that never lowers and rises without end.
// Each arm is held at each end of the axis long enough to reach its limit.
struct RawArm {
    const char* prefab;
    const char* control;
    const char* joint;  // below the root
};

TEST(PrefabArms, MoveBothWaysAndStopAtTheirLimits) {
    constexpr float kStep = 0.02f;  // one physics step a frame
    for (const RawArm& arm : {RawArm{"MagnetPicker", "MagneticpickerControl", "Mast/Piston"},
                              RawArm{"Bulldozer", "BuildozerControl", "Pivot"}}) {
        SCOPED_TRACE(arm.prefab);
        Engine engine;
        const ContentBuild build =
            SceneLoader(gameTypes(), builtinContentDir()).buildPrefab(engine, arm.prefab);
        ASSERT_TRUE(build.ok()) << build.errors.front();
        GameObject* root = rootOf(build);
        ASSERT_NE(root, nullptr);
        engine.attach(*root);
        const Component* control = gameTypes().findOn(*root, arm.control);
        ASSERT_NE(control, nullptr);
        const float min = gameTypes().read(*control, "minPiston").get<float>();
        const float max = gameTypes().read(*control, "maxPiston").get<float>();
        const float step = gameTypes().read(*control, "value").at(0).get<float>();
        const GameObject* joint = root->find(arm.joint);
        ASSERT_NE(joint, nullptr);
        engine.runFrame(kStep);
        const float rest = joint->localEulerAngles().x;
        EXPECT_GT(rest, min);
        EXPECT_LT(rest, max);

        const int full = static_cast<int>((max - min) / step) + 10;
        engine.input().setAxis("ExcvatorArm", 1.0f);
        for (int i = 0; i < full; ++i) engine.runFrame(kStep);
        EXPECT_GE(joint->localEulerAngles().x, max);
        EXPECT_LT(joint->localEulerAngles().x, max + step + 0.01f);
        engine.input().setAxis("ExcvatorArm", -1.0f);
        for (int i = 0; i < full; ++i) engine.runFrame(kStep);
        EXPECT_LE(joint->localEulerAngles().x, min);
        EXPECT_GT(joint->localEulerAngles().x, min - step - 0.01f);
    }
}

// Flat faces of a machine's parts, in world space: a rectangle (centre, two half sides) with
// its outward normal. Boxes give six; a cylinder's two caps give the square inside each disc.
struct Face {
    glm::vec3 centre, normal, halfU, halfV;
    glm::vec4 color;
    std::string part;
};

void collectFaces(const GameObject& object, std::vector<Face>& out) {
    if (const auto* shape = object.getComponent<Renderer>(); shape && shape->isEnabled()) {
        const glm::mat4& m = object.localToWorld();
        const glm::vec3 axis[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
        const glm::vec3 centre(m[3]);
        auto add = [&](int k, float half, float inset) {
            const glm::vec3 u = axis[(k + 1) % 3] * inset, v = axis[(k + 2) % 3] * inset;
            for (float side : {-1.0f, 1.0f})
                out.push_back({centre + axis[k] * (half * side), glm::normalize(axis[k]) * side,
                               u * 0.5f, v * 0.5f, shape->color, object.path()});
        };
        if (shape->mesh == "box") {
            for (int k = 0; k < 3; ++k) add(k, 0.5f, 1.0f);
        } else if (shape->mesh == "cylinder") {
            add(1, 1.0f, 0.7071f);  // caps at y = +-1, radius 0.5
        }
    }
    for (int i = 0; i < object.childCount(); ++i) collectFaces(*object.child(i), out);
}

// Two faces in one plane, facing the same way, overlapping by more than a sliver: the depth
// test cannot tell them apart and the colour flickers between them.
bool fight(const Face& a, const Face& b) {
    if (glm::dot(a.normal, b.normal) < 0.9999f) return false;
    if (std::fabs(glm::dot(a.normal, b.centre - a.centre)) > 0.002f) return false;
    const glm::vec3 axes[4] = {a.halfU, a.halfV, b.halfU, b.halfV};
    for (glm::vec3 axis : axes) {
        if (glm::length(axis) < 1e-6f) return false;
        axis = glm::normalize(axis);
        auto reach = [&](const Face& f) {
            return std::fabs(glm::dot(f.halfU, axis)) + std::fabs(glm::dot(f.halfV, axis));
        };
        const float gap = std::fabs(glm::dot(b.centre - a.centre, axis));
        if (gap > reach(a) + reach(b) - 0.01f) return false;  // apart, or touching edges
    }
    return true;
}

// Parts that share a plane facing the same way flicker as the camera moves (the dotted
// patches once seen on the excavator's rear). Every prefab, its moving parts placed as at
// the start of a level.
TEST(PrefabLooks, NoTwoPartsOfDifferentColourShareAFace) {
    for (const char* prefab :
         {"Excavator", "Bulldozer", "MagnetCrane", "MagnetPicker", "WheelLoader", "MixerTruck",
          "Roller", "Van", "Worker", "HammerWorker", "Planner", "Driller", "TreeCutter",
          "BulldozerB", "WheelLoaderB"}) {
        SCOPED_TRACE(prefab);
        Engine engine;
        const ContentBuild build =
            SceneLoader(gameTypes(), builtinContentDir()).buildPrefab(engine, prefab);
        ASSERT_TRUE(build.ok()) << build.errors.front();
        GameObject* root = rootOf(build);
        ASSERT_NE(root, nullptr);
        engine.attach(*root);
        engine.runFrame(0.02f);
        std::vector<Face> faces;
        collectFaces(*root, faces);
        ASSERT_FALSE(faces.empty());
        for (std::size_t i = 0; i < faces.size(); ++i)
            for (std::size_t j = i + 1; j < faces.size(); ++j) {
                if (faces[i].part == faces[j].part || faces[i].color == faces[j].color) continue;
                EXPECT_FALSE(fight(faces[i], faces[j]))
                    << faces[i].part << " and " << faces[j].part;
            }
    }
}

}  // namespace
}  // namespace digsite
