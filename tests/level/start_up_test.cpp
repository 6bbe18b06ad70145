/*
 * Tests of the scripts that set the stage when a level begins. A build() function stores the level
 * number, fills a script's fields with named objects and returns the script, so that a test can
 * still change a field; start() then runs the set-up. Tables give each level's expected journal of
 * service calls and activations, compared in exact order. Further tests blank or replace a field
 * and check that the set-up stops with one error, or combine these scripts with physics, the
 * briefing and a level's own content.
 */
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/LevelStartingMechanism.h"
#include "level/MissionUI.h"
#include "level/RunTimeInst.h"
#include "level/level6.h"
#include "level/levelstrt.h"
#include "level/maptarget.h"
#include "level_scene.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/scene/euler.h"

namespace digsite::testing {
namespace {

using Calls = std::vector<std::string>;

// ---- LevelStartingMechanism ----

struct Pose {
    glm::vec3 position;
    // Euler angles, turned into a quaternion before comparing, so two ways of writing the same
    // rotation count as equal.
    glm::vec3 degrees;
};

// The ten-level line-up: machines active, cameras, panels and props inactive, the three props
// that rows move at the origin, the level-2 pipe's collision volume off.
class TenLevelScene : public LevelScene {
protected:
    // Does not start the scene: the caller does, after any changes of its own. The level is stored
    // first, because the script decides by it what to set up.
    LevelStartingMechanism* build(int level) {
        Preferences::Instance()->setLevel(level);
        auto& s = addScript<LevelStartingMechanism>(object("StartUp"));
        s.map = &minimap();
        s.Excavator = &machine("Excavator");
        s.Buldozer = &machine("Buldozer");
        s.MobileMagnetCrane = &machine("MobileMagnetCrane");
        s.MagnetPicker = &machine("MagnetPicker");
        s.Van = &machine("Van");
        s.Loader = &machine("Loader");
        s.Mixture = &machine("Mixture");
        // Cameras, panels and most props start off and carry a witness, so switching one on leaves
        // an "on" line in the journal.
        s.ExcavatorCam = &witnessed("ExcavatorCam", false);
        s.MobileMagnetCraneCam = &witnessed("MobileMagnetCraneCam", false);
        s.MagnetPickerCam = &witnessed("MagnetPickerCam", false);
        s.VanCam = &witnessed("VanCam", false);
        s.LoaderCam = &witnessed("LoaderCam", false);
        s.MixtureCam = &witnessed("MixtureCam", false);
        s.Lev2Indicator = &witnessed("Lev2Indicator", false);
        // This prop has no witness. Its part in level 2 is checked through its position and its
        // collider instead of the journal.
        s.Lev2Pipe = &object("Lev2Pipe");
        pipeCollider = &s.Lev2Pipe->addComponent<BoxCollider>();
        pipeCollider->isTrigger = true;
        // Starts disabled, so finding it enabled after the start proves that the set-up for level
        // 2 switched it on.
        pipeCollider->setEnabled(false);
        s.Lev4Pipe = &witnessed("Lev4Pipe", false);
        s.Lev7Indicator = &witnessed("Lev7Indicator", false);
        s.Lev8Pipes = &witnessed("Lev8Pipes", false);
        GameObject& instructions = popup();
        instructions.addComponent<RunTimeInst>();
        s.RuntimeInstruct = &instructions;
        s.VehicleCtrl = &witnessed("VehicleCtrl", false);
        s.ExcCtrl = &witnessed("ExcCtrl", false);
        s.PickerCtrl = &witnessed("PickerCtrl", false);
        return &s;
    }
    // The name must belong to a direct child of the root; the result is dereferenced unchecked.
    // Inactive objects are found as well, which the checks on switched-off objects need.
    GameObject& at(const std::string& name) { return *engine.findPath("Game/" + name); }

    // Kept so that tests can inspect the collider directly; the pipe object owns it, so the
    // pointer is valid only while the scene lives.
    BoxCollider* pipeCollider = nullptr;
};

struct TenLevelRow {
    int level;
    Calls calls;  // service calls and activations, in order
    // Lists just the props this level moves. One that is absent here is expected to be still at
    // the origin and unrotated.
    std::map<std::string, Pose> moved;
    const char* instruction;  // nullptr: none
    int instructionSeconds;
};

// Levels 0 and 11 lie just outside the range and must do nothing at all. The order within a row
// matters: levels 1 and 6 switch ExcCtrl on before VehicleCtrl, while 2, 7 and 9 do it the other
// way round.
const std::vector<TenLevelRow>& tenLevelRows() {
    static const std::vector<TenLevelRow> rows = {
        {1,
         {"minimap.target Game/Excavator", "vehicle.input Game/Excavator true", "on ExcCtrl",
          "on VehicleCtrl", "on ExcavatorCam"},
         {{"Buldozer", {{146.6385f, -2.205663f, 129.071f}, {-0.001f, 1.83f, 0}}}},
         "Drive the excavator to the site and dig the defected place",
         8},
        {2,
         {"minimap.target Game/MobileMagnetCrane", "vehicle.input Game/MobileMagnetCrane true",
          "on VehicleCtrl", "on ExcCtrl", "on MobileMagnetCraneCam", "on Lev2Indicator"},
         {{"Lev2Pipe", {{-23.58f, 2.66f, 0.65f}, {0, 43.36f, 0}}},
          {"Buldozer", {{122.546f, -2.206f, 69.748f}, {0, 0, 0}}}},
         "Drive the magnet excavator to the site",
         4},
        {3,
         {"minimap.target Game/Van", "vehicle.input Game/Van true", "on VehicleCtrl", "on VanCam"},
         {},
         "Drive the Van to the colonial house",
         4},
        {4,
         {"minimap.target Game/Loader", "vehicle.input Game/Loader true", "on VehicleCtrl",
          "on LoaderCam", "on Lev4Pipe"},
         {{"MagnetPicker", {{110.0259f, -2.159f, 60.759f}, {0, -90, 0}}}},
         "Drive the Loader to the colonial house",
         4},
        {5,
         {"minimap.target Game/MagnetPicker", "vehicle.input Game/MagnetPicker true",
          "on VehicleCtrl", "on PickerCtrl", "on MagnetPickerCam"},
         {},
         "Pick the hydrant and drive to the place",
         6},
        {6,
         {"minimap.target Game/Excavator", "vehicle.input Game/Excavator true", "on ExcCtrl",
          "on VehicleCtrl", "on ExcavatorCam"},
         {},
         nullptr,
         0},
        {7,
         {"minimap.target Game/MobileMagnetCrane", "vehicle.input Game/MobileMagnetCrane true",
          "on VehicleCtrl", "on ExcCtrl", "on MobileMagnetCraneCam", "on Lev7Indicator"},
         {},
         nullptr,
         0},
        {8,
         {"minimap.target Game/Loader", "vehicle.input Game/Loader true", "on VehicleCtrl",
          "on LoaderCam", "on Lev8Pipes"},
         {},
         nullptr,
         0},
        {9,
         {"minimap.target Game/MobileMagnetCrane", "vehicle.input Game/MobileMagnetCrane true",
          "on VehicleCtrl", "on ExcCtrl", "on MobileMagnetCraneCam"},
         {},
         nullptr,
         0},
        {10,
         {"minimap.target Game/Mixture", "vehicle.input Game/Mixture true", "on VehicleCtrl",
          "on MixtureCam"},
         {},
         nullptr,
         0},
        {0, {}, {}, nullptr, 0},
        {11, {}, {}, nullptr, 0},
    };
    return rows;
}

void PrintTo(const TenLevelRow& row, std::ostream* os) {
    *os << "level " << row.level;
}

class TenLevelRows : public TenLevelScene, public ::testing::WithParamInterface<TenLevelRow> {};

// Runs one level and checks its whole outcome: the journal in order, the driven and followed
// machine, the props that can move, the pipe's collider and the instruction with its time on
// screen.
TEST_P(TenLevelRows, SetUpTheLevelsMachinePanelsCameraPropsAndInstruction) {
    const TenLevelRow& row = GetParam();
    build(row.level);
    start();

    EXPECT_EQ(journal().calls(), row.calls);
    // front() is evaluated only when the check fails, so it is never called on an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();

    // The machine of the row is driven and followed; nobody else is.
    std::optional<std::string> machine;
    // The machine's name is what follows the prefix in the first call: "minimap.target Game/Van"
    // gives "Van". For a row without calls it stays empty, and then the minimap must follow
    // nothing.
    if (!row.calls.empty())
        machine = row.calls[0].substr(std::string("minimap.target Game/").size());
    GameObject* followed = at("Map").getComponent<Minimap>()->target.get();
    EXPECT_EQ(followed ? std::optional(followed->name()) : std::nullopt, machine);
    // An empty optional equals no name, so for levels 0 and 11 each machine is expected to be out
    // of the player's control.
    for (const char* name :
         {"Excavator", "Buldozer", "MobileMagnetCrane", "MagnetPicker", "Van", "Loader", "Mixture"})
        EXPECT_EQ(at(name).getComponent<VehicleController>()->canControl, machine == name) << name;

    // These are the props that some row moves. All three are checked at every level, so a level
    // that moves a prop it should leave alone fails too.
    for (const char* name : {"Buldozer", "Lev2Pipe", "MagnetPicker"}) {
        SCOPED_TRACE(name);
        auto moved = row.moved.find(name);
        const Pose pose = moved == row.moved.end() ? Pose{{0, 0, 0}, {0, 0, 0}} : moved->second;
        const GameObject& o = at(name);
        // Distance and angle are compared with small tolerances, since floating-point rotations
        // need not match bit for bit.
        EXPECT_NEAR(glm::distance(o.localPosition(), pose.position), 0.0f, 1e-4f);
        EXPECT_LT(angleBetween(o.localRotation(), quatFromEuler(pose.degrees)), 1e-3f);
    }
    EXPECT_EQ(pipeCollider->isEnabled(), row.level == 2);

    GameObject& instructions = at("Popup");
    if (!row.instruction) {
        EXPECT_TRUE(popupHidden(instructions));
        EXPECT_EQ(popupText(instructions), "");
        return;
    }
    EXPECT_TRUE(popupShown(instructions));
    EXPECT_EQ(popupText(instructions), row.instruction);
    // The time counts from the start frame that showed the text. For level 1 that is 8 * 60 = 480
    // frames: still visible after 479, hidden by the next one.
    frames(row.instructionSeconds * 60 - 1);
    EXPECT_TRUE(popupShown(instructions)) << "hidden before " << row.instructionSeconds << " s";
    frames(1);
    EXPECT_TRUE(popupHidden(instructions))
        << "still shown after " << row.instructionSeconds << " s";
}

// The level number goes into each case's name, so a failure shows at once which row it came from.
INSTANTIATE_TEST_SUITE_P(LevelStartingMechanism, TenLevelRows, ::testing::ValuesIn(tenLevelRows()),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// Journals "touch SELF<OTHER" for every trigger entry it receives.
class Toucher final : public Component {
    DIGSITE_COMPONENT(Toucher)
public:
    void OnTriggerEnter(Collider& other) override {
        engine().journal().record("touch " + gameObject().name() + "<" + other.gameObject().name());
    }
};

// The set-up both moves the pipe and enables its collider, and physics must see the two together.
// If the collider took effect at the authored place, the bystander at the origin would be touched;
// if the move reached physics late, the magnet would be missed.
TEST_F(TenLevelScene, PipeOfLevelTwoTriggersInItsPlaceFromTheFirstPhysicsStep) {
    // The real physics world is put in before any object is built, so the colliders and bodies
    // made afterwards meet it when the scene starts.
    engine.setPhysics(std::make_unique<BulletWorld>(engine));
    build(2);
    auto body = [&](const char* name, const glm::vec3& position) {
        GameObject& o = object(name);
        o.setLocalPosition(position);
        // Kinematic, so gravity does not pull the body away from its place before the first step.
        o.addComponent<Rigidbody>().isKinematic = true;
        o.addComponent<BoxCollider>();
        o.addComponent<Toucher>();
    };
    body("Magnet", {-23.58f, 2.66f, 0.65f});  // waiting where the pipe is put
    body("Bystander", {0, 0, 0});             // where the pipe was authored
    start();
    frames(1);  // the first fixed step falls in the second frame at 60 frames per second
    EXPECT_EQ(calls("touch Magnet<Lev2Pipe"), 1);
    EXPECT_EQ(calls("touch Bystander<Lev2Pipe"), 0);
}

// The briefing freezes game time in the same start frame that shows the instruction. The popup
// closes on real time, so its 8 seconds run out behind the open panel while the game clock does
// not move.
TEST_F(TenLevelScene, FirstInstructionRunsOutBehindTheOpenBriefing) {
    build(1);
    GameObject& briefing = object("Briefing", false);
    auto& mission = addScript<MissionUI>(object("Mission"));
    mission.panelMission = &briefing;
    mission.txtMission = &object("MissionText").addComponent<Text>();
    mission.missions = {"Dig the defected place"};
    start();
    // Stops the test if the game is not frozen, because the later checks would then say nothing
    // about running out during a pause.
    ASSERT_EQ(engine.time().timeScale, 0.0f);
    const double gameTime = engine.time().time;
    frames(8 * 60);
    EXPECT_TRUE(popupHidden(at("Popup")));
    EXPECT_EQ(engine.time().time, gameTime);
}

// A blank field stops the set-up at the step that needs it. What came before stays done, and what
// would follow is skipped: compared with the full row for level 2, the indicator stays off and no
// instruction appears.
TEST_F(TenLevelScene, EmptyFieldEndsTheRowWithOneErrorAndKeepsWhatWasDone) {
    build(2)->Lev2Pipe = nullptr;
    start();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("LevelStartingMechanism on Game/StartUp"), std::string::npos)
        << errors()[0];
    EXPECT_NE(errors()[0].find("field `Lev2Pipe` is empty or destroyed"), std::string::npos)
        << errors()[0];
    EXPECT_EQ(
        journal().calls(),
        (Calls{"minimap.target Game/MobileMagnetCrane", "vehicle.input Game/MobileMagnetCrane true",
               "on VehicleCtrl", "on ExcCtrl", "on MobileMagnetCraneCam"}));
    EXPECT_FALSE(at("Lev2Indicator").isActive());
    EXPECT_TRUE(popupHidden(at("Popup")));
}

// ---- levelstrt ----

// The twenty-level line-up. Each object a row switches on starts off, every other machine
// starts on, cameras and panels start off, so every step of a row shows in the journal.
class TwentyLevelScene : public LevelScene {
protected:
    // Takes the expected journal because the starting states are derived from it. An object that
    // already is in the wanted state would leave no line, so each one has to start in the opposite
    // state.
    levelstrt* build(int level, const Calls& expected) {
        Preferences::Instance()->setLevel(level);
        std::set<std::string> switchedOn;
        // Collects the names behind "on ": the line "on planner" adds "planner".
        for (const std::string& c : expected)
            if (c.starts_with("on ")) switchedOn.insert(c.substr(3));
        // True means the machine starts on. For levels 11 to 15 planner starts off, so that "on
        // planner" can be recorded, while Excavator starts on and can record its "off".
        auto initially = [&](const char* name) { return !switchedOn.contains(name); };
        auto& s = addScript<levelstrt>(object("StartUp"));
        // The minimap already follows something before the start, so a level that leaves it alone
        // can be told apart from one that clears it.
        GameObject& previous = object("PreviousTarget");
        s.map = &minimap(&previous);
        s.Excavator = &machine("Excavator", initially("Excavator"));
        s.jaws = &machine("jaws", initially("jaws"));
        s.bulldozer = &machine("bulldozer", initially("bulldozer"));
        s.loader = &machine("loader", initially("loader"));
        s.planner = &machine("planner", initially("planner"));
        s.driler = &machine("driler", initially("driler"));
        s.buldozerCam = &witnessed("buldozerCam", false);
        s.ExcavatorCam = &witnessed("ExcavatorCam", false);
        s.jawsCam = &witnessed("jawsCam", false);
        s.plannerCam = &witnessed("plannerCam", false);
        s.drillerCam = &witnessed("drillerCam", false);
        s.VehicleCtrl = &witnessed("VehicleCtrl", false);
        s.ExcCtrl = &witnessed("ExcCtrl", false);
        return &s;
    }
    GameObject& at(const std::string& name) { return *engine.findPath("Game/" + name); }
};

// Gives the expected journal for a level, taken from five groups, or an empty one for a level
// outside 1 to 20. The steps differ between groups in content and in order, so each list is
// written out in full.
Calls twentyLevelCalls(int level) {
    const Calls bulldozer = {"off driler",
                             "off planner",
                             "off jaws",
                             "off loader",
                             "off Excavator",
                             "on bulldozer",
                             "on ExcCtrl",
                             "minimap.target Game/bulldozer",
                             "vehicle.engine Game/bulldozer true",
                             "on buldozerCam"};
    // Unlike the bulldozer group, this one gives both engine and input to its machine, engine
    // first. It does not mention the loader, which therefore stays as it was.
    const Calls excavator = {"off bulldozer",
                             "off driler",
                             "off planner",
                             "off jaws",
                             "on Excavator",
                             "on ExcCtrl",
                             "minimap.target Game/Excavator",
                             "vehicle.engine Game/Excavator true",
                             "vehicle.input Game/Excavator true",
                             "on ExcavatorCam"};
    // No machine is chosen and the minimap is not touched: in levels 6 to 8 that is left to the
    // content of the level itself.
    const Calls contentsOwn = {"off bulldozer", "off driler",    "off planner",
                               "off jaws",      "off Excavator", "on ExcCtrl"};
    // The minimap is set before ExcCtrl comes on, the reverse of the two groups above. Input is
    // taken from Excavator and jaws after both were switched off, so these calls reach inactive
    // objects and must still be recorded.
    const Calls planner = {"off driler",
                           "on planner",
                           "off jaws",
                           "off Excavator",
                           "minimap.target Game/planner",
                           "on ExcCtrl",
                           "vehicle.input Game/Excavator false",
                           "vehicle.input Game/jaws false",
                           "vehicle.input Game/planner true",
                           "on plannerCam"};
    // Follows the pattern of the planner group, but planner is now switched off as well and loses
    // its input along with the other two.
    const Calls driller = {"on driler",
                           "off planner",
                           "off jaws",
                           "off Excavator",
                           "minimap.target Game/driler",
                           "on ExcCtrl",
                           "vehicle.input Game/Excavator false",
                           "vehicle.input Game/jaws false",
                           "vehicle.input Game/planner false",
                           "vehicle.input Game/driler true",
                           "on drillerCam"};
    switch (level) {
        case 1:
        case 4:
        case 5:
        case 9:
            return bulldozer;
        case 2:
        case 3:
        case 10:
            return excavator;
        case 6:
        case 7:
        case 8:
            return contentsOwn;
        // The two ranges cover levels 11 to 15 and 16 to 20; 0 and 21 fall through to the empty
        // list.
        default:
            if (level >= 11 && level <= 15) return planner;
            if (level >= 16 && level <= 20) return driller;
            return {};
    }
}

class TwentyLevelRows : public TwentyLevelScene, public ::testing::WithParamInterface<int> {};

TEST_P(TwentyLevelRows, SwitchesTheLineUpInTheOrderOfItsGroup) {
    const int level = GetParam();
    // Worked out before build(), which needs it to choose the starting states, and used again as
    // the expected journal.
    const Calls expected = twentyLevelCalls(level);
    build(level, expected);
    start();
    EXPECT_EQ(journal().calls(), expected);
    EXPECT_TRUE(errors().empty()) << errors().front();

    // Unless the journal sets a new target, the minimap must still follow the earlier one. The
    // prefix "minimap.target Game/" is 20 characters long, so substr(20) leaves the object's name.
    std::string followed = "PreviousTarget";
    for (const std::string& c : expected)
        if (c.starts_with("minimap.target Game/")) followed = c.substr(20);
    EXPECT_EQ(at("Map").getComponent<Minimap>()->target->name(), followed);
}

// The upper bound is excluded, so this runs levels 0 to 21: the twenty real ones and one beyond
// each end.
INSTANTIATE_TEST_SUITE_P(levelstrt, TwentyLevelRows, ::testing::Range(0, 22),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Follows the hand-over of the minimap: the set-up for level 7 leaves the old target, the script
// inside the level root sets its own once that root is switched on, and a marker activated later
// takes over in turn.
TEST_F(TwentyLevelScene, LevelSevenLeavesTheMinimapToTheLevelsOwnContent) {
    levelstrt* s = build(7, twentyLevelCalls(7));
    GameObject& level7 = object("Level7", false);  // a level root, activated by the manager
    GameObject& excavator2 = engine.createObject("Excavator2", &level7);
    auto& own = addScript<level6>(excavator2);
    // Both scripts share one minimap, so a wrong target set by the first would be visible before
    // the second one runs.
    own.map = s->map;
    own.excavator = &excavator2;
    start();
    EXPECT_EQ(at("Map").getComponent<Minimap>()->target->name(), "PreviousTarget");

    // The root was inactive during start(), so its script has not started yet. Switching it on and
    // running one frame lets it set the target.
    level7.setActive(true);
    frames(1);
    EXPECT_EQ(calls("minimap.target Game/Level7/Excavator2"), 1);
    EXPECT_EQ(at("Map").getComponent<Minimap>()->target.get(), &excavator2);

    // Created inactive so that map and obj are filled in before the marker is switched on; the
    // activation and the next frame then work with complete fields.
    GameObject& marker = object("Marker", false);
    auto& other = addScript<maptarget>(marker);
    other.map = &at("Map");
    // driler was switched off by this level's set-up, yet it can still be found by path and
    // followed by the minimap.
    other.obj = &at("driler");
    marker.setActive(true);
    frames(1);
    EXPECT_EQ(calls("minimap.target Game/driler"), 1);
    EXPECT_EQ(at("Map").getComponent<Minimap>()->target.get(), &at("driler"));
}

// Level 12 belongs to the planner group, whose third step needs jaws. The first two steps are
// kept, the group ends there, and Excavator, which the next step would switch off, stays on.
TEST_F(TwentyLevelScene, EmptyFieldEndsTheGroupWithOneErrorNamingIt) {
    levelstrt* s = build(12, twentyLevelCalls(12));
    s->jaws = nullptr;
    start();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("levelstrt on Game/StartUp"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("field `jaws` is empty or destroyed"), std::string::npos);
    EXPECT_EQ(journal().calls(), (Calls{"off driler", "on planner"}));
    EXPECT_TRUE(at("Excavator").isActive());
}

// Here the field is filled, but with an object that lacks the needed component. The error has to
// name that object, so the content can be corrected, and no target may be recorded for the level's
// machine.
TEST_F(TwentyLevelScene, MapWithoutAnOverlayIsOneErrorNamingTheObject) {
    levelstrt* s = build(2, twentyLevelCalls(2));
    s->map = &object("NotAMap");
    start();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Game/NotAMap carries no Minimap"), std::string::npos)
        << errors()[0];
    EXPECT_EQ(calls("minimap.target Game/Excavator"), 0);
}

}  // namespace
}  // namespace digsite::testing
