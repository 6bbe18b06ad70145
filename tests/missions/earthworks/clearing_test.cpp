/*
 * Plays the earthworks levels by touching loads and dump places with a tool, then checks what is
 * carried, shown, counted, logged and completed. A take switches on one of the tool's children and
 * the place; touching the place empties the tool and reveals the next prop, and the level
 * completes about three seconds after the required delivery. Tests call build, then assign for
 * each field, then start, because the queued fields are written just before the first frame. The
 * last test covers a timed swap of two objects instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "earthworks_scene.h"
#include "missions/earthworks/NEWJAW.h"
#include "missions/earthworks/newplanner.h"
#include "missions/earthworks/onsceneobjectexcavator.h"

namespace digsite::testing {
namespace {

// A grab or tool with its script, and the per-level fields set by name as content sets them.
class Clearing : public EarthworksScene {
protected:
    // Sets the level before adding the script and records the tool and component that the other
    // helpers use. It therefore has to come before start and before anything that reads the
    // carried children.
    template <class T>
    T& build(int levelNumber) {
        level(levelNumber);
        tool = &bucket("Tool");
        T& script = addScript<T>(*tool);
        component = &script;
        return script;
    }
    // An inactive object named after the field, assigned to it by name (as content does)
    // once the scene is attached.
    GameObject& assign(const char* field, bool tagAsPlace = false) {
        GameObject& o = tagAsPlace ? dumpPlace(field, false) : object(field, nullptr, false);
        assignments.push_back(field);
        return o;
    }
    // Turns each queued name into a path, for example treeone into Game/treeone, and has the
    // registry resolve it to the live object. The object and the script field must therefore share
    // one name.
    void beforeFirstFrame() override {
        LiveReferences references(engine);
        for (const char* field : assignments)
            gameTypes().write(*component, field, std::string("Game/") + field, references);
    }
    // Returns a Ref because tests ask about the object after the script may have destroyed it. The
    // running number gives every body its own name: Body1, Body2 and so on.
    Ref<GameObject> tree(const char* tag = "tree") {
        return &tagged(std::string("Body") + std::to_string(++bodies), tag);
    }
    // Active state of the tool's children by index. At most one is expected to be on while the jaw
    // carries a tree, and none after it is set down.
    std::vector<bool> carried() const {
        return {tool->child(0)->isActive(), tool->child(1)->isActive(), tool->child(2)->isActive()};
    }

    GameObject* tool = nullptr;
    Component* component = nullptr;
    std::vector<const char*> assignments;
    int bodies = 0;
};

// ---- NEWJAW ----

struct JawCase {
    int level;
    // Index of the tool child that stands for the carried tree on this level.
    int child;
    const char* place;
    // Each level counts in a field of its own, so the counter is read by name.
    const char* counter;
    const char* trees[4];
};

class Jaw : public Clearing, public ::testing::WithParamInterface<JawCase> {};

TEST_P(Jaw, FourTreesTakenAndSetDownThenTheLevelCompletes) {
    const JawCase& c = GetParam();
    NEWJAW& jaw = build<NEWJAW>(c.level);
    GameObject& place = assign(c.place, true);
    std::vector<GameObject*> trees;
    for (const char* name : c.trees) trees.push_back(&assign(name));
    start();
    const std::string n = std::to_string(c.level);
    std::vector<bool> holding(3, false);
    holding[c.child] = true;

    // Five rounds for four props: the fifth must still take a tree and empty the grab, but show
    // nothing new, leave the counter at 4 and not complete again.
    for (int delivery = 1; delivery <= 5; ++delivery) {
        SCOPED_TRACE(delivery);
        const std::size_t mark = logMark();
        Ref<GameObject> taken = tree();
        touch(*tool, *taken);
        EXPECT_EQ(carried(), holding);
        EXPECT_TRUE(place.isActive());
        EXPECT_TRUE(jaw.count);
        // A second tree while the grab holds one is neither taken nor destroyed.
        Ref<GameObject> other = tree();
        touch(*tool, *other);
        // Runs a frame first, so that a destroy requested during the touch has taken effect before
        // the checks.
        frames(1);
        EXPECT_TRUE(isGone(taken));
        EXPECT_FALSE(isGone(other));
        // The refused tree is removed by the test, so it does not stay in the scene for the next
        // round.
        engine.destroy(*other);

        touch(*tool, place);
        EXPECT_EQ(carried(), std::vector<bool>(3, false));
        EXPECT_FALSE(jaw.count);
        const int shown = static_cast<int>(
            std::count_if(trees.begin(), trees.end(), [](GameObject* t) { return t->isActive(); }));
        // Props stay visible once shown, so the number grows by one each round and stops at 4.
        EXPECT_EQ(shown, std::min(delivery, 4));
        if (delivery <= 4) {
            EXPECT_TRUE(trees[delivery - 1]->isActive());
        }
        EXPECT_EQ(intField(jaw, c.counter), std::min(delivery, 4));
        // The three touches of a round leave four level lines, then a dig line with the delivery
        // number twice. Level 6, second delivery: 6, 6, 6, 6, dig22. The fifth round adds no dig
        // line.
        std::vector<std::string> expected{n, n, n, n};
        if (delivery <= 4)
            expected.push_back("dig" + std::to_string(delivery) + std::to_string(delivery));
        EXPECT_EQ(scriptLog(mark), expected);
        if (delivery == 4) {
            // The two waits add up to 3.1 s, so completion must fall between 2.9 and 3.1 s after
            // the fourth delivery.
            seconds(2.9f);
            EXPECT_FALSE(completed());
            seconds(0.2f);
            EXPECT_TRUE(completed());
        }
    }
    EXPECT_EQ(completions(), 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The carried child changes with the level: 0 on levels 6 and 7, 1 on 8 and 9, 2 on 10. The level
// number also becomes the test's name suffix, so it must be unique in the list.
INSTANTIATE_TEST_SUITE_P(
    Levels, Jaw,
    ::testing::Values(
        JawCase{6, 0, "treePlace", "DigCount", {"treeone", "treetwo", "treethree", "treefour"}},
        JawCase{7,
                0,
                "treePlace7",
                "DigCountseven",
                {"treeone7", "treetwo7", "treethree7", "treefour7"}},
        JawCase{8,
                1,
                "treePlace8",
                "DigCounteight",
                {"treeone8", "treetwo8", "treethree8", "treefour8"}},
        JawCase{9,
                1,
                "treePlace9",
                "DigCountnine",
                {"treeone9", "treetwo9", "treethree9", "treefour9"}},
        JawCase{10,
                2,
                "treePlace10",
                "DigCountten",
                {"treeone10", "treetwo10", "treethree10", "treefour10"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(Clearing, JawIgnoresOtherTagsOtherLevelsAndAnEmptyGrabAtThePlace) {
    NEWJAW& jaw = build<NEWJAW>(7);
    GameObject& place = assign("treePlace7", true);
    assign("treeone7");
    start();
    // assign creates the place inactive and a take would normally switch it on; no take happens
    // here, so the test does it.
    place.setActive(true);
    touch(*tool, place);  // empty grab: nothing but the level line
    touch(*tool, *tree("DigArea"));
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{"7", "7"}));
    EXPECT_EQ(intField(jaw, "DigCountseven"), 0);
    // 5 and 11 lie just outside the jaw's levels 6 to 10. The level changes after the start, so
    // the script has to go by the current level and not by the one it began with.
    for (int other : {5, 11}) {
        level(other);
        // Clearing the log lets the check below demand that this level writes no line at all.
        engine.log().clear();
        Ref<GameObject> t = tree();
        touch(*tool, *t);
        frames(1);
        EXPECT_FALSE(isGone(t));
        EXPECT_TRUE(scriptLog().empty());
    }
    EXPECT_EQ(carried(), std::vector<bool>(3, false));
    EXPECT_FALSE(jaw.treeone7->isActive());
}

// ---- newplanner ----

struct PlannerCase {
    int level;
    const char* takeTag;
    const char* otherTag;  // not taken on this level
    // Either 0 or 2, the two load children; child 1 is the dust. That is why 2 - child gives the
    // other load.
    int child;
    const char* place;
    const char* counter;
    // Its length also sets how many deliveries the level needs: four, or five on level 15.
    std::vector<const char*> shown;  // one per delivery that completes
};

class Planner : public Clearing, public ::testing::WithParamInterface<PlannerCase> {};

TEST_P(Planner, TakeTiltsAndSetDownShowsTheNextObjectUntilTheLastCompletes) {
    const PlannerCase& c = GetParam();
    newplanner& planner = build<newplanner>(c.level);
    GameObject& place = assign(c.place, true);
    std::vector<GameObject*> shown;
    for (const char* name : c.shown) shown.push_back(&assign(name));
    start();
    const int last = static_cast<int>(c.shown.size());

    // The wrong load comes first, while the tool is empty, so its refusal must be due to the tag
    // and not to a load already held.
    Ref<GameObject> wrong = tree(c.otherTag);
    touch(*tool, *wrong);
    frames(1);
    EXPECT_FALSE(isGone(wrong));
    EXPECT_FALSE(planner.count);

    for (int delivery = 1; delivery <= last; ++delivery) {
        SCOPED_TRACE(delivery);
        Ref<GameObject> load = tree(c.takeTag);
        touch(*tool, *load);
        EXPECT_TRUE(tool->child(c.child)->isActive());
        EXPECT_FALSE(tool->child(2 - c.child)->isActive()) << "the other load child stays off";
        EXPECT_TRUE(place.isActive());
        seconds(0.2f);
        EXPECT_TRUE(tool->child(1)->isActive()) << "dust 0.1 s after the take";
        EXPECT_TRUE(isGone(load));
        // With the 0.2 s above this makes 1.1 s since the take, enough for the one-second tilt to
        // reach -90.
        seconds(0.9f);
        EXPECT_NEAR(pitch(*tool), -90, 1e-2);

        // Marked after the take, so the lines compared below come from the set-down alone.
        const std::size_t mark = logMark();
        touch(*tool, place);
        EXPECT_FALSE(planner.count);
        EXPECT_FALSE(tool->child(c.child)->isActive());
        EXPECT_TRUE(shown[delivery - 1]->isActive());
        if (delivery < last) {
            EXPECT_FALSE(shown[delivery]->isActive());
        }
        EXPECT_EQ(intField(planner, c.counter), delivery);
        // The first digit stops at 4 while the second goes on, so the fifth delivery on level 15
        // logs dig45.
        const std::string dig =
            "dig" + std::to_string(std::min(delivery, 4)) + std::to_string(delivery);
        EXPECT_EQ(scriptLog(mark), (std::vector<std::string>{std::to_string(c.level), dig}));
        seconds(1.1f);
        EXPECT_NEAR(pitch(*tool), 0, 1e-2);
        // Just 1.1 s have passed, so this must hold after the last delivery too. The further 2.0 s
        // then bring it to 3.1 s.
        EXPECT_EQ(completed(), false) << "3 s after the last delivery, not before";
        if (delivery == last) {
            seconds(2.0f);  // 3.1 s
            EXPECT_TRUE(completed());
        }
    }

    // One delivery more only empties the tool.
    touch(*tool, *tree(c.takeTag));
    seconds(1.1f);
    touch(*tool, place);
    EXPECT_EQ(intField(planner, c.counter), last);
    EXPECT_FALSE(tool->child(c.child)->isActive());
    // Longer than the three-second delay, so a second completion started by the extra delivery
    // would show up in the count.
    seconds(4);
    EXPECT_EQ(completions(), 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Planner,
    ::testing::Values(PlannerCase{11,
                                  "DigArea",
                                  "tree",
                                  0,
                                  "GravelPlace",
                                  "DigCount",
                                  {"treeone", "treetwo", "treethree", "treefour"}},
                      PlannerCase{12,
                                  "tree",
                                  "DigArea",
                                  2,
                                  "GravelPlace2",
                                  "DigCount12",
                                  {"treeone12", "treetwo12", "treethree12", "treefour12"}},
                      PlannerCase{13,
                                  "tree",
                                  "DigArea",
                                  2,
                                  "GravelPlace3",
                                  "DigCount13",
                                  {"treeone13", "treetwo13", "treethree13", "treefour13"}},
                      PlannerCase{
                          15,
                          "tree",
                          "DigArea",
                          2,
                          "GravelPlace5",
                          "DigCount15",
                          {"treeone15", "treetwo15", "treethree15", "treefour15", "treefive15"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(Clearing, PlannerLevelFourteenCountsTreesAndCompletesOnTheFifthOnly) {
    newplanner& planner = build<newplanner>(14);
    start();
    // Elsewhere count means that a load is held. Level 14 must go on taking trees although it is
    // set.
    planner.count = true;  // whatever it holds
    // Seven trees go past the required five: the counter keeps rising to 7, but the sixth and
    // seventh must not complete the level again.
    for (int i = 1; i <= 7; ++i) {
        Ref<GameObject> t = tree();
        touch(*tool, *t);
        touch(*tool, *tree("DigArea"));  // only trees count
        frames(1);
        EXPECT_TRUE(isGone(t));
        EXPECT_EQ(planner.DigCount14, i);
    }
    EXPECT_TRUE(tool->child(1)->isActive());
    EXPECT_EQ(carried()[0], false);
    EXPECT_EQ(carried()[2], false);
    seconds(3.1f);
    EXPECT_TRUE(completed());
    seconds(5);
    EXPECT_EQ(completions(), 1);
    // Seven rounds with two touches each, one level line per touch, including the touches that do
    // not count.
    EXPECT_EQ(logged("14"), 14);
}

TEST_F(Clearing, PlannerSetDownWithinASecondOfTheTakeTurnsTheToolStraightBack) {
    build<newplanner>(12);
    GameObject& place = assign("GravelPlace2", true);
    assign("treeone12");
    start();
    touch(*tool, *tree());
    seconds(0.3f);
    touch(*tool, place);
    // Tracks the lowest pitch after the set-down. If the take's tilt kept running it would head
    // for -90 and fail the -60 bound.
    float lowest = 0;
    for (int i = 0; i < 70; ++i) {
        frames(1);
        lowest = std::min(lowest, pitch(*tool));
    }
    EXPECT_GT(lowest, -60.0f);  // about -46 when the set-down came
    EXPECT_NEAR(pitch(*tool), 0, 1e-2);
}

// ---- onsceneobjectexcavator ----

TEST_F(EarthworksScene, StandInGivesWayToTheExcavatorTwoSecondsAfterTheStart) {
    GameObject& excavator = object("Excavator", nullptr, false);
    GameObject& standIn = object("StandIn");
    addScript<onsceneobjectexcavator>(standIn).excavator = &excavator;
    start();
    seconds(1.9f);
    EXPECT_FALSE(excavator.isActive());
    EXPECT_TRUE(standIn.isActive());
    seconds(0.2f);
    EXPECT_TRUE(excavator.isActive());
    EXPECT_FALSE(standIn.isActive());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace digsite::testing
