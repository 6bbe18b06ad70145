/*
 * Checks the names under which the level scripts are registered, and that an operation can be
 * reached by name. The first test compares each type's registered fields and operations with a
 * fixed table; the second calls one operation through the registry, with an object path as its
 * argument, and follows the effect to the minimap. Renaming or reordering a listed member fails
 * here.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/script_types.h"
#include "level/maptarget.h"
#include "level_scene.h"
#include "platform/content/type_registry.h"

namespace digsite::testing {
namespace {

using Names = std::vector<std::string>;

// Content and scenarios name these fields and operations: names and order are the contract.
TEST(LevelScriptTypes, FieldsInDeclarationOrderAndOperations) {
    // Spellings are compared exactly as they stand, so odd ones such as "Buldozer" or "driler"
    // must not be corrected on one side only.
    const struct {
        const char* type;
        Names fields;
        Names operations;
    } cases[] = {
        {"LevelStartingMechanism",
         {"map",
          "Excavator",
          "Buldozer",
          "MobileMagnetCrane",
          "MagnetPicker",
          "Van",
          "Loader",
          "Mixture",
          "ExcavatorCam",
          "MobileMagnetCraneCam",
          "MagnetPickerCam",
          "VanCam",
          "LoaderCam",
          "MixtureCam",
          "Lev2Indicator",
          "Lev2Pipe",
          "Lev4Pipe",
          "Lev7Indicator",
          "Lev8Pipes",
          "RuntimeInstruct",
          "VehicleCtrl",
          "ExcCtrl",
          "PickerCtrl"},
         {"Map"}},
        {"levelstrt",
         {"map", "Excavator", "jaws", "bulldozer", "loader", "planner", "driler", "buldozerCam",
          "ExcavatorCam", "jawsCam", "plannerCam", "drillerCam", "VehicleCtrl", "ExcCtrl"},
         {"Map"}},
        {"level6", {"map", "excavator"}, {"Map"}},
        {"maptarget", {"map", "obj"}, {"Map"}},
        {"RunTimeInst", {}, {"ShowInst"}},
        {"Timer", {"time", "timeTxt"}, {"UpdateTime"}},
        {"MissionUI",
         {"txtMission", "panelMission", "missions"},
         {"btnCloseBriefing", "btnOpenBriefing"}},
        {"AutoType", {"letterPause", "message"}, {"typeText"}},
        {"Faderr", {}, {"FadeMe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* type = gameTypes().find(c.type);
        // A missing type ends the test here, before the pointer is used, so the remaining rows go
        // unchecked in that run.
        ASSERT_NE(type, nullptr);
        Names fields, operations;
        // The `enabled` field is skipped, so the table lists only what is particular to a script.
        // The others are collected in registration order, and the comparison depends on that
        // order.
        for (const FieldInfo& f : type->fields())
            if (std::string(f.name) != "enabled") fields.push_back(f.name);
        for (const Operation& o : type->operations()) operations.push_back(o.name);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(operations, c.operations);
    }
}

TEST_F(LevelScene, MapIsCallableByNameWithAnObjectPath) {
    GameObject& target = object("Excavator");
    GameObject& map = minimap();
    // The marker stays inactive so that it does not set the target by itself at start-up; the one
    // journal entry counted below then comes from the call by name.
    auto& marker = addScript<maptarget>(object("Marker", false));
    marker.map = &map;
    start();
    // Resolves the path in the JSON argument to the live object, which is why the target can be
    // compared by address at the end.
    LiveReferences references(engine);
    gameTypes().call(marker, "Map", Json::array({"Game/Excavator"}), references);
    EXPECT_EQ(calls("minimap.target Game/Excavator"), 1);
    EXPECT_EQ(engine.findPath("Game/Map")->getComponent<Minimap>()->target.get(), &target);
}

}  // namespace
}  // namespace digsite::testing
