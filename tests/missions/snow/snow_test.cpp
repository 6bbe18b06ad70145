/*
 * Runs the level scripts inside small scenes built in code and checks what they change: scales,
 * active flags, colliders, log lines and journaled calls. Each fixture's build() sets the level,
 * creates the objects, fills the script's references and calls start() last, so a test begins with
 * a running scene. From there a test acts through touch(), destroy() or setActive() and moves time
 * on with frames() or seconds(). Waits are chosen just before and just after a delay, so both a
 * late and an early effect fail. Tables of cases repeat one test over levels and piece counts, and
 * the closing test compares the registered field names.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mission_scene.h"
#include "missions/snow/ChildCounter.h"
#include "missions/snow/EnemyLeft.h"
#include "missions/snow/MapDestroyingItem.h"
#include "missions/snow/sNOWdetect.h"
#include "missions/snow/snowleft.h"
#include "platform/content/type_registry.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/services/minimap.h"
#include "platform/services/waypoint_follower.h"

namespace digsite::testing {
namespace {

// The trace adds the object's path to a failure, since the three component checks alone would not
// say which object is wrong. The tolerance allows for scales reached in small steps over many
// frames.
void expectScale(const GameObject& o, const glm::vec3& s) {
    SCOPED_TRACE(o.path());
    EXPECT_NEAR(o.localScale().x, s.x, 1e-4f);
    EXPECT_NEAR(o.localScale().y, s.y, 1e-4f);
    EXPECT_NEAR(o.localScale().z, s.z, 1e-4f);
}
// Uniform scale: 0.2 is checked as (0.2, 0.2, 0.2).
void expectScale(const GameObject& o, float s) {
    expectScale(o, glm::vec3(s));
}

// ---- sNOWdetect ----

// The scoop with its load (child 0) and dust (child 1), the piles of levels 1 and 5 at a
// small starting scale, three dump places and pieces of both groups.
class ScoopScene : public MissionScene {
protected:
    // With scoopChildren false the scoop has no children, and load and dust stay null, so such a
    // test must not use them.
    void build(int levelNumber, bool scoopChildren = true) {
        level(levelNumber);
        addGameManager();
        scoop = &body("Scoop", "Untagged", true);
        if (scoopChildren) {
            load = &engine.createObject("Load", scoop);
            // Zero scale and inactive, so a later size or active flag can only come from the
            // script.
            load->setLocalScale(glm::vec3(0.0f));
            load->setActive(false);
            dust = &engine.createObject("Dust", scoop);
            dust->setActive(false);
        }
        detect = &addScript<sNOWdetect>(*scoop);
        detect->snow = &object("Pile1");
        detect->snow2 = &object("Pile2");
        detect->snow5 = &object("Pile5");
        detect->snow6 = &object("Pile6");
        // 0.2 differs from both the full size 1 and the empty size 0, so an untouched pile can be
        // told from a grown or an emptied one.
        for (const char* name : {"Pile1", "Pile2", "Pile5", "Pile6"})
            at(name).setLocalScale(glm::vec3(0.2f));
        // Dump places are triggers and snow pieces are solid. touch() takes the scoop's trigger
        // and the other object's first collider of either kind, so both can be scooped up.
        for (const char* name : {"Dump1", "Dump2", "Dump3"}) body(name, "dump", true);
        body("Snow1", "SNOW");
        body("Snow2", "SNOW");
        body("Snoww1", "SNOWW");
        start();
    }
    // Dereferences the search result, so the object must exist. Ask exists() about a piece that
    // may already be destroyed.
    GameObject& at(const char* name) { return *root.find(name); }
    bool exists(const char* name) { return root.find(name) != nullptr; }
    void scoopUp(const char* name) { touch(*scoop, at(name)); }
    // touch() looks at this same enabled flag, so a dump place whose volume is off gives no
    // further entry.
    bool volumeOn(const char* dump) { return at(dump).getComponent<BoxCollider>()->isEnabled(); }
    // Read by its registered name through the type registry, not as a C++ member.
    int dumpcount() { return gameTypes().read(*detect, "dumpcount").get<int>(); }
    // The registry returns a vector as a list of three numbers, put back together here for
    // comparing.
    glm::vec3 a() {
        const Json v = gameTypes().read(*detect, "a");
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    GameObject* scoop = nullptr;
    GameObject* load = nullptr;
    GameObject* dust = nullptr;
    sNOWdetect* detect = nullptr;
};

// The names are looked up with at(), so they must be piles that build() creates.
struct PileCase {
    int level;
    const char *first, *second;   // the piles that grow, in dump order
    const char *other1, *other2;  // the other snow level's piles
};

// GoogleTest prints the case with this when a test fails; without it the message would show raw
// bytes.
std::ostream& operator<<(std::ostream& out, const PileCase& c) {
    return out << "level " << c.level;
}

class ScoopPiles : public ScoopScene, public ::testing::WithParamInterface<PileCase> {};

// Dumping before any snow was scooped still counts and grows the first pile; a dump place
// counts once; whichever dump place is entered first grows the first pile; the second entry
// completes the level 3 seconds later; a third entry only counts.
TEST_P(ScoopPiles, DumpEntriesGrowThePilesInTheOrderTheyHappen) {
    const PileCase& c = GetParam();
    build(c.level);
    // Dump2 goes first on purpose: growing by the dump place's number instead of the order of
    // entry would fail here.
    scoopUp("Dump2");
    EXPECT_EQ(dumpcount(), 1);
    EXPECT_FALSE(volumeOn("Dump2"));
    seconds(2.1f);
    expectScale(at(c.first), 1.0f);
    expectScale(at(c.second), 0.2f);
    expectScale(*load, 0.0f);

    scoopUp("Dump2");  // its volume is off: no entry
    EXPECT_EQ(dumpcount(), 1);

    scoopUp("Dump1");
    EXPECT_EQ(dumpcount(), 2);
    EXPECT_FALSE(volumeOn("Dump1"));
    // 2.9 s after the second entry is still short of the 3 s delay; the 0.2 s below brings it to
    // 3.1 s.
    seconds(2.9f);
    expectScale(at(c.second), 1.0f);
    EXPECT_EQ(completions(), 0);
    seconds(0.2f);
    EXPECT_EQ(completions(), 1);

    scoopUp("Dump3");
    EXPECT_EQ(dumpcount(), 3);
    // The third entry raises the count but leaves the volume on, unlike the first two.
    EXPECT_TRUE(volumeOn("Dump3"));
    // Longer than the 3 s delay, so a second completion started by the third entry would have
    // shown by now.
    seconds(4.0f);
    EXPECT_EQ(completions(), 1);
    expectScale(at(c.other1), 0.2f);
    expectScale(at(c.other2), 0.2f);
    EXPECT_TRUE(errors().empty());
}

TEST_P(ScoopPiles, SnowPiecesGrowTheLoadAndADumpEmptiesIt) {
    const PileCase& c = GetParam();
    build(c.level);
    // Lines logged while the scene was built are left out by remembering how many there were.
    const std::size_t before = engine.log().lines().size();
    scoopUp("Snow1");
    scoopUp("Snoww1");
    EXPECT_TRUE(load->isActive());
    // Each piece adds (0.06, 0.06, 0.03), whichever of the two tags it has, so two pieces give
    // (0.12, 0.12, 0.06). The sum is there at once, while the load itself needs about a second to
    // reach it.
    EXPECT_NEAR(a().x, 0.12f, 1e-6f);
    EXPECT_NEAR(a().y, 0.12f, 1e-6f);
    EXPECT_NEAR(a().z, 0.06f, 1e-6f);
    // Each scooped piece logs the bare level number, so two pieces give two equal lines and
    // nothing else.
    const std::string levelLine = std::to_string(c.level);
    EXPECT_EQ(linesSince(before), (std::vector<std::string>{levelLine, levelLine}));
    EXPECT_TRUE(exists("Snow1"));  // destroyed at the end of the frame
    frames(1);
    EXPECT_FALSE(exists("Snow1"));
    EXPECT_FALSE(exists("Snoww1"));
    EXPECT_TRUE(exists("Snow2"));
    seconds(1.1f);
    expectScale(*load, glm::vec3(0.12f, 0.12f, 0.06f));

    scoopUp("Dump1");
    // The sum drops to exactly zero on entry, before any time passes; the load shrinks afterwards.
    EXPECT_EQ(a(), glm::vec3(0.0f));
    seconds(2.1f);
    expectScale(*load, 0.0f);
    expectScale(at(c.first), 1.0f);

    scoopUp("Snow2");  // the load grows again from nothing
    seconds(1.1f);
    // One piece's worth only. Had the dump kept the old sum, x would be 0.12 + 0.06 = 0.18.
    expectScale(*load, glm::vec3(0.06f, 0.06f, 0.03f));
}

// The two rows swap the growing and the resting piles, so each level is also shown to leave the
// other's piles alone.
INSTANTIATE_TEST_SUITE_P(Levels, ScoopPiles,
                         ::testing::Values(PileCase{1, "Pile1", "Pile2", "Pile5", "Pile6"},
                                           PileCase{5, "Pile5", "Pile6", "Pile1", "Pile2"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must differ: Level1 and Level5.
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(ScoopScene, Level9PutsATouchedPieceOutOfPlayWithoutGrowingTheLoad) {
    build(9);
    scoopUp("Snow1");
    // The piece is only switched off here, not destroyed: it still exists more than two seconds
    // later.
    EXPECT_FALSE(at("Snow1").isActive());
    EXPECT_TRUE(load->isActive());
    scoopUp("Dump1");
    EXPECT_EQ(dumpcount(), 0);
    EXPECT_TRUE(volumeOn("Dump1"));
    // Past the 0.1 s start delay: the dust also runs on this level.
    seconds(0.2f);
    EXPECT_TRUE(dust->isActive());
    seconds(2.0f);
    EXPECT_TRUE(exists("Snow1"));
    expectScale(*load, 0.0f);
    EXPECT_EQ(a(), glm::vec3(0.0f));
}

TEST_F(ScoopScene, OtherLevelsIgnoreSnowAndDumps) {
    build(2);
    scoopUp("Snow1");
    scoopUp("Dump1");
    // Well past the 0.1 s delay, so a dust start still waiting would have shown.
    seconds(0.5f);
    EXPECT_TRUE(at("Snow1").isActive());
    EXPECT_FALSE(load->isActive());
    EXPECT_FALSE(dust->isActive());
    EXPECT_EQ(dumpcount(), 0);
    EXPECT_TRUE(volumeOn("Dump1"));
}

// Each piece starts the dust 0.1 s later and stops it 5 s after that start: the earliest
// pending stop switches it off, a later start switches it on again.
TEST_F(ScoopScene, DustFollowsEachPieceStartAndTheEarliestPendingStop) {
    build(1);
    scoopUp("Snow1");  // t = 0: on at 0.1, off at 5.1
    seconds(0.05f);
    EXPECT_FALSE(dust->isActive());
    seconds(0.1f);
    EXPECT_TRUE(dust->isActive());
    // 0.05 + 0.1 + 3.85 brings the clock to t = 4.
    seconds(3.85f);
    scoopUp("Snow2");  // t = 4: on at 4.1, off at 9.1
    // t = 5.0, just before the first stop at 5.1.
    seconds(1.0f);
    EXPECT_TRUE(dust->isActive());
    seconds(0.2f);
    EXPECT_FALSE(dust->isActive());  // 5.1: the first stop, the second still pending
    scoopUp("Snoww1");               // t = 5.2: on at 5.3, off at 10.3
    seconds(0.2f);
    EXPECT_TRUE(dust->isActive());
    // t = 9.0: still on, as the next pending stop is the second piece's at 9.1 and not the third's
    // at 10.3.
    seconds(3.6f);
    EXPECT_TRUE(dust->isActive());
    seconds(0.2f);
    EXPECT_FALSE(dust->isActive());  // 9.1: the second piece's stop
}

TEST_F(ScoopScene, AScoopWithoutItsLoadEndsTheEntryWithAnError) {
    build(1, false);
    scoopUp("Snow1");
    // Fatal on a wrong count, because the next check reads the first error.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Game/Scoop has no child 0 (the load of snow)"), std::string::npos)
        << errors()[0];
    frames(1);
    // The error ended the entry before the piece was marked for destruction, so it outlives the
    // frame.
    EXPECT_TRUE(exists("Snow1"));
}

// ---- EnemyLeft ----

// The counter, the two dump places (inactive), snowtwo (inactive, holding `snowtwoPieces`
// "SNOWW" pieces), `snow` "SNOW" pieces and `snoww` "SNOWW" pieces outside snowtwo.
class SnowFieldScene : public MissionScene {
protected:
    // Pieces under snowtwo are active themselves but hidden by their inactive parent, so switching
    // snowtwo on is enough to bring them into the search. They are added to secondGroup after the
    // outside ones.
    void build(int levelNumber, int snow, int snoww, int snowtwoPieces = 0) {
        level(levelNumber);
        addGameManager();
        counter = &addScript<EnemyLeft>(object("Counter"));
        counter->snowdump1 = &object("Dump1", false);
        counter->snowdump2 = &object("Dump2", false);
        counter->snowtwo = &object("SnowTwo", false);
        for (int i = 0; i < snow; ++i) pieces.push_back(&body("Snow" + std::to_string(i), "SNOW"));
        for (int i = 0; i < snoww; ++i)
            secondGroup.push_back(&body("Snoww" + std::to_string(i), "SNOWW"));
        for (int i = 0; i < snowtwoPieces; ++i)
            secondGroup.push_back(
                &body("Piece" + std::to_string(i), "SNOWW", false, counter->snowtwo.get()));
        start();
    }
    bool on(const Ref<GameObject>& o) { return o->isActive(); }

    EnemyLeft* counter = nullptr;
    std::vector<GameObject*> pieces, secondGroup;
};

// A touched piece of level 9 is deactivated and drops out of the next search at once.
TEST_F(SnowFieldScene, Level9CompletesInTheFirstFrameWithoutSnowWhateverSNOWWRemain) {
    build(9, 2, 3);
    frames(2);
    EXPECT_EQ(completions(), 0);
    pieces[0]->setActive(false);
    frames(1);
    EXPECT_EQ(completions(), 0);
    pieces[1]->setActive(false);
    frames(1);
    EXPECT_EQ(completions(), 1);
    EXPECT_TRUE(manager->isCompleted);
    frames(10);  // called every frame, acted on once
    EXPECT_EQ(completions(), 1);
    // Level 9 completes without opening a dump place, although no "SNOW" is left.
    EXPECT_FALSE(on(counter->snowdump1));
    EXPECT_TRUE(errors().empty());
}

TEST_F(SnowFieldScene, Level1SecondDumpOpensForOneFrameWhenSnowtwoBringsItsPieces) {
    build(1, 1, 0, 2);
    EXPECT_FALSE(on(counter->snowdump1));
    engine.destroy(*pieces[0]);
    frames(1);  // still found until the end of this frame
    EXPECT_FALSE(on(counter->snowdump1));
    frames(1);  // the pieces under the inactive snowtwo are not found
    EXPECT_TRUE(on(counter->snowdump1));
    EXPECT_TRUE(on(counter->snowtwo));
    EXPECT_TRUE(on(counter->snowdump2));
    // snowtwo is active now, so its two pieces are found and the second dump place closes again.
    frames(1);
    EXPECT_FALSE(on(counter->snowdump2));
    EXPECT_EQ(counter->enemies.size(), 2u);
    frames(5);
    EXPECT_FALSE(on(counter->snowdump2));
    engine.destroy(*secondGroup[0]);
    engine.destroy(*secondGroup[1]);
    // The first frame still finds the destroyed pieces; the second finds none and opens the dump
    // place again.
    frames(2);
    EXPECT_TRUE(on(counter->snowdump2));
    EXPECT_TRUE(counter->enemies.empty());
}

// The flags are the expected active states after two frames.
struct OpeningCase {
    int level;
    int snow, snoww;  // pieces left, the "SNOWW" ones outside snowtwo
    bool dump1, snowtwo, dump2;
};

std::ostream& operator<<(std::ostream& out, const OpeningCase& c) {
    return out << "level " << c.level << ", SNOW " << c.snow << ", SNOWW " << c.snoww;
}

class SnowOpenings : public SnowFieldScene, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(SnowOpenings, WhatOpensDependsOnTheLevelAndThePiecesLeft) {
    const OpeningCase& c = GetParam();
    build(c.level, c.snow, c.snoww);
    // snowtwo is empty in these cases, so opening it brings no new pieces and an opened second
    // dump place stays open in the next frame.
    frames(2);
    EXPECT_EQ(on(counter->snowdump1), c.dump1);
    EXPECT_EQ(on(counter->snowtwo), c.snowtwo);
    EXPECT_EQ(on(counter->snowdump2), c.dump2);
    // enemies2 holds the "SNOW" pieces found and enemies the "SNOWW" ones.
    EXPECT_EQ(counter->enemies2.size(), static_cast<std::size_t>(c.snow));
    EXPECT_EQ(counter->enemies.size(), static_cast<std::size_t>(c.snoww));
    EXPECT_EQ(completions(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SnowOpenings,
    ::testing::Values(OpeningCase{1, 1, 0, false, false, false},  // "SNOW" left: nothing opens
                      OpeningCase{1, 0, 2, true, false, false},   // level 1 waits for "SNOWW"
                      OpeningCase{1, 0, 0, true, true, true},
                      OpeningCase{5, 1, 1, false, false, false},
                      OpeningCase{5, 0, 2, true, true, false},  // level 5 opens snowtwo at once
                      OpeningCase{5, 0, 0, true, true, true},
                      OpeningCase{2, 0, 0, false, false, false}));  // not a snow level

// ---- snowleft ----

// Two cars with followers on a two-waypoint path each, and one dig area.
class CarsScene : public MissionScene {
protected:
    void build(int levelNumber, bool digAreaLeft) {
        level(levelNumber);
        // An inactive dig area is not found by its tag, which is how "none left" is set up.
        GameObject& dig = object("DigArea", digAreaLeft);
        dig.setTag("DigArea");
        script = &addScript<snowleft>(object("Counter"));
        script->car1 = &car("Car1", 0.0f);
        script->car2 = &car("Car2", 10.0f);
        start();
    }
    // The path runs 2 m forward and 2 m sideways: for x = 0 from (0, 0, 0) by (0, 0, 2) to (2, 0,
    // 2). followers keeps the order in which the cars are made.
    GameObject& car(const std::string& name, float x) {
        GameObject& c = object(name);
        c.setPosition({x, 0, 0});
        auto& follower = c.addComponent<WaypointFollower>();
        GameObject& w1 = object(name + "W1");
        w1.setPosition({x, 0, 2});
        GameObject& w2 = object(name + "W2");
        w2.setPosition({x + 2, 0, 2});
        follower.path = {&w1, &w2};
        followers.push_back(&follower);
        return c;
    }

    snowleft* script = nullptr;
    std::vector<WaypointFollower*> followers;
};

struct CarsCase {
    int level;
    bool digAreaLeft, drive;
};

std::ostream& operator<<(std::ostream& out, const CarsCase& c) {
    return out << "level " << c.level << (c.digAreaLeft ? ", a dig area left" : ", none left");
}

class CarsStart : public CarsScene, public ::testing::WithParamInterface<CarsCase> {};

TEST_P(CarsStart, CarsDriveOnLevel6OnceNoDigAreaIsLeft) {
    const CarsCase& c = GetParam();
    build(c.level, c.digAreaLeft);
    frames(3);
    EXPECT_EQ(followers[0]->isEnabled(), c.drive);
    EXPECT_EQ(followers[1]->isEnabled(), c.drive);
    EXPECT_EQ(script->enemies.size(), c.digAreaLeft ? 1u : 0u);
    const std::vector<std::string> enabled = {"follower.enable Game/Car1",
                                              "follower.enable Game/Car2"};
    // The whole journal is compared, so three frames must give one call per car and nothing else.
    // This works because the scene has no game manager, whose Start journals calls too.
    EXPECT_EQ(journal().calls(), c.drive ? enabled : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, CarsStart,
                         ::testing::Values(CarsCase{6, false, true}, CarsCase{6, true, false},
                                           CarsCase{5, false, false}));

// Switched on every frame, the cars still drive their paths once and stay at the end.
TEST_F(CarsScene, CarsStayAtTheEndOfTheirPaths) {
    build(6, false);
    seconds(3.0f);
    EXPECT_TRUE(followers[0]->hasArrived());
    const glm::vec3 end = root.find("Car1W2")->position();
    EXPECT_NEAR(glm::distance(followers[0]->gameObject().position(), end), 0.0f, 1e-4f);
    // One journaled call in 3 s: being switched on again each frame does not restart a car that
    // has arrived.
    EXPECT_EQ(calls("follower.enable Game/Car1"), 1);
}

// ---- ChildCounter ----

class CutScene : public MissionScene {
protected:
    // The children exist before the script is added, so its first look at the group sees them all;
    // with 0 the group is childless from the start.
    void build(int children) {
        level(3);
        GameObject& group = object("Group");
        for (int i = 0; i < children; ++i)
            members.push_back(&engine.createObject("Member" + std::to_string(i), &group));
        cut = &addScript<ChildCounter>(group);
        cut->AnimCam = &object("AnimCam", false);
        cut->RollerCam = &object("RollerCam");
        GameObject& roller = object("Roller");
        // Control starts on, so finding it off later shows that the script took it away.
        roller.addComponent<VehicleController>().canControl = true;
        cut->Roller = &roller;
        start();
    }
    bool fired() { return cut->AnimCam->isActive(); }

    ChildCounter* cut = nullptr;
    std::vector<GameObject*> members;
};

TEST_F(CutScene, ChildlessAtStartFiresInTheFirstFrameAndRemovesItself4SecondsLater) {
    build(0);
    // Checked right after build() with no further frame, so the firing belongs to the first one.
    EXPECT_TRUE(fired());
    EXPECT_FALSE(cut->RollerCam->isActive());
    EXPECT_FALSE(cut->Roller->getComponent<VehicleController>()->canControl);
    EXPECT_EQ(journal().calls(), std::vector<std::string>{"vehicle.input Game/Roller false"});
    // 3.9 s is before the removal at 4 s, and 0.2 s more is after it. The whole group object goes,
    // with the script on it.
    seconds(3.9f);
    EXPECT_NE(root.find("Group"), nullptr);
    seconds(0.2f);
    EXPECT_EQ(root.find("Group"), nullptr);
}

TEST_F(CutScene, FiresOnceWhenTheLastChildHasGone) {
    build(2);
    engine.destroy(*members[0]);
    frames(3);
    EXPECT_FALSE(fired());
    engine.destroy(*members[1]);
    // Two frames, since a destroyed child stays in place until its frame ends.
    frames(2);
    EXPECT_TRUE(fired());
    // Short of the 4 s removal, so the script is still there and could fire again; one journaled
    // call shows that it does not.
    seconds(3.0f);
    EXPECT_EQ(calls("vehicle.input Game/Roller false"), 1);
}

// ---- MapDestroyingItem ----

struct ItemCase {
    // The tag the item waits for, and the tag of the body that enters.
    const char *itemTag, *bodyTag;
    bool collected;
};

std::ostream& operator<<(std::ostream& out, const ItemCase& c) {
    return out << "item for \"" << c.itemTag << "\", body \"" << c.bodyTag << "\"";
}

class ItemPickUp : public MissionScene, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemPickUp, TheRightBodyTakesTheMarkerAtOnceAndTheItemASecondLater) {
    const ItemCase& c = GetParam();
    level(3);
    GameObject& item = body("Item", "Untagged", true);
    item.addComponent<MinimapMarker>();
    addScript<MapDestroyingItem>(item).tag = c.itemTag;
    GameObject& collector = body("Collector", c.bodyTag);
    start();
    touch(item, collector);
    // The marker goes in the same call as the touch, while the item waits 1 s: it is there at 0.9
    // s and gone at 1.1 s.
    EXPECT_EQ(calls("minimap.removeMarker Game/Item"), c.collected ? 1 : 0);
    EXPECT_EQ(item.getComponent<MinimapMarker>()->isEnabled(), !c.collected);
    seconds(0.9f);
    EXPECT_NE(root.find("Item"), nullptr);
    seconds(0.2f);
    EXPECT_EQ(root.find("Item") == nullptr, c.collected);
}

// The last row shows that upper and lower case count when tags are compared.
INSTANTIATE_TEST_SUITE_P(Table, ItemPickUp,
                         ::testing::Values(ItemCase{"Player", "Player", true},
                                           ItemCase{"Player", "Excavator", false},
                                           ItemCase{"Excavator", "Excavator", true},
                                           ItemCase{"Player", "player", false}));

// ---- registration ----

// Content presets and scenarios read every field under its own name, in declaration order.
TEST(SnowTypes, EveryFieldIsRegisteredUnderItsOwnNameInOrder) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> types = {
        {"sNOWdetect", {"snow", "snow2", "snow5", "snow6", "dumpcount", "a"}},
        {"EnemyLeft",
         {"enemiesLeft", "killedAllEnemies", "enemies", "enemies2", "enterTotalEnimes",
          "myenemiesleft", "snowdump1", "snowdump2", "snowtwo", "instance"}},
        {"snowleft", {"enemies", "car1", "car2"}},
        {"ChildCounter", {"isChildCheck", "AnimCam", "RollerCam", "Roller"}},
        {"MapDestroyingItem", {"tag"}},
    };
    for (const auto& [name, fields] : types) {
        SCOPED_TRACE(name);
        const TypeInfo* type = gameTypes().find(name);
        ASSERT_NE(type, nullptr);
        std::vector<std::string> seen;
        // "enabled" is skipped because the registry offers it for a component without the type
        // describing it.
        for (const FieldInfo& f : type->fields())
            if (std::string(f.name) != "enabled") seen.push_back(f.name);
        EXPECT_EQ(seen, fields);
    }
    // The loop's fatal check has already shown that the type is found, so the pointer can be used
    // directly.
    EXPECT_NE(gameTypes().find("sNOWdetect")->operation("PlayDust"), nullptr);
    EXPECT_NE(gameTypes().find("sNOWdetect")->operation("StopDust"), nullptr);
}

}  // namespace
}  // namespace digsite::testing
