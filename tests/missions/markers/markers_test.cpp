/*
 * Runs marker, gate and breakable-group scripts in a small scene and reads back what they did. A
 * test creates objects, attaches the script, fills its fields, calls start(), and then moves the
 * scene on with touch, leave and frames. The evidence is the journal of platform calls, the log
 * and error lines, and the objects' active state. An object destroyed by a script can still be
 * found until the frame ends, so timing matters when a test looks for it. The last test needs no
 * scene and reads the type registry.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "missions/markers/Ponit.h"
#include "missions/markers/child.h"
#include "missions/markers/endpoint.h"
#include "missions/markers/endpoint2.h"
#include "missions/markers/gameend.h"
#include "missions/markers/modeonof.h"
#include "missions/markers/openclosegate.h"
#include "missions/markers/treenextpoint.h"
#include "missions/snow/mission_scene.h"
#include "platform/content/type_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/animator.h"
#include "platform/services/minimap.h"

namespace digsite::testing {
namespace {

using Lines = std::vector<std::string>;

// ---- treenextpoint ----

class RouteScene : public MissionScene {
protected:
    // The constructor stops short of start(), so each test can still add its own mover or extra
    // point before the scene begins. Point2 starts inactive, which makes its activation visible as
    // an effect of the script.
    RouteScene() {
        point = &body("Point1", "Untagged", true);
        point->addComponent<MinimapMarker>();
        script = &addScript<treenextpoint>(*point);
        script->nexttreee = &object("Point2", false);
    }
    GameObject* point = nullptr;
    treenextpoint* script = nullptr;
};

class RouteTags : public RouteScene, public ::testing::WithParamInterface<const char*> {};

TEST_P(RouteTags, OnlyATreeBodyReachesThePoint) {
    // One flag drives every expectation below, so the same body checks both the matching tag and
    // the tags that must do nothing.
    const bool tree = std::string(GetParam()) == "tree";
    GameObject& mover = body("Mover", GetParam());
    start();
    touch(*point, mover);
    // The whole journal is compared, so a body with another tag must cause no recorded platform
    // call at all.
    EXPECT_EQ(journal().calls(), tree ? Lines{"minimap.removeMarker Game/Point1"} : Lines{});
    EXPECT_EQ(script->nexttreee->isActive(), tree);
    EXPECT_NE(root.find("Point1"), nullptr);  // destroyed at the end of the frame
    frames(1);
    // Comparing two booleans covers both outcomes: the point is gone for "tree" and still present
    // for the other tags.
    EXPECT_EQ(root.find("Point1") == nullptr, tree);
}

// "Tree" differs from "tree" only in its capital letter and expects no effect, which pins the tag
// match as case-sensitive.
INSTANTIATE_TEST_SUITE_P(Tags, RouteTags, ::testing::Values("tree", "Tree", "Player", "Untagged"));

TEST_F(RouteScene, APointWithoutAMinimapMarkerEndsTheEntryWithAnError) {
    GameObject& plain = body("Plain", "Untagged", true);
    auto& bare = addScript<treenextpoint>(plain);
    bare.nexttreee = &object("Point3", false);
    GameObject& mover = body("Mover", "tree");
    start();
    touch(plain, mover);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Game/Plain carries no MinimapMarker"), std::string::npos);
    // The missing component ends the entry before the next point is switched on, so a
    // half-configured point does not advance the route.
    EXPECT_FALSE(bare.nexttreee->isActive());
}

// ---- openclosegate ----

// Two workers pass through the gate while a machine drives through it.
TEST_F(MissionScene, GateOpensForPlayerBodiesAndClosesWhenAnyLeaves) {
    GameObject& gate = body("Gate", "Untagged", true);
    gate.addComponent<Animator>().states = {"close", "open"};
    addScript<openclosegate>(gate);
    GameObject& first = body("Worker1", "Player");
    GameObject& second = body("Worker2", "Player");
    GameObject& machine = body("Machine", "Excavator");
    start();
    // The machine's entry and its later exit leave no journal line, because its tag is not
    // "Player".
    touch(gate, machine);
    touch(gate, first);
    touch(gate, second);
    leave(gate, second);  // the first is still inside
    leave(gate, machine);
    EXPECT_EQ(gate.getComponent<Animator>()->currentState(), "close");
    leave(gate, first);
    // Two workers entering give two open calls and two leaving give two close calls. The script
    // keeps no count of who is inside: the gate already reads "close" above while Worker1 is still
    // in it.
    EXPECT_EQ(journal().calls(),
              (Lines{"animator.play Game/Gate open", "animator.play Game/Gate open",
                     "animator.play Game/Gate close", "animator.play Game/Gate close"}));
}

// ---- endpoint ----

// A group of `children` pieces with the endpoint on it, the second stage and the marker.
class EndpointScene : public MissionScene {
protected:
    // The pieces must exist before start(), because that call already runs the first frame: with
    // 13 pieces the endpoint has acted by the time build returns. The pointers to the second stage
    // and the arrow are kept in the fixture so that tests can read them after the script has been
    // destroyed with its group.
    void build(int children, bool withSecondStage = true) {
        group = &object("Rocks");
        for (int i = 0; i < children; ++i)
            pieces.push_back(&engine.createObject("Piece" + std::to_string(i), group));
        script = &addScript<endpoint>(*group);
        if (withSecondStage) script->secndfractured = second = &object("Fractured2", false);
        GameObject& marker = object("Arrow");
        marker.addComponent<MinimapMarker>();
        script->arr = arrow = &marker;
        start();
    }
    // Pieces leave the group at once (destroying would take until the end of the frame).
    void breakAway(int n) {
        // Takes pieces from the back of the list, so n must not exceed what is left; back() on an
        // empty vector is undefined.
        for (int i = 0; i < n; ++i) {
            pieces.back()->setParent(&root);
            pieces.pop_back();
        }
    }
    // Remembers the log length, runs exactly one frame and returns what was added, so a silent
    // frame gives an empty list.
    Lines frameLines() {
        const std::size_t before = engine.log().lines().size();
        frames(1);
        return linesSince(before);
    }

    GameObject* group = nullptr;
    std::vector<GameObject*> pieces;
    endpoint* script = nullptr;  // gone once the endpoint destroys its own group
    // Stays null when build is told to leave out the second stage.
    GameObject* second = nullptr;
    GameObject* arrow = nullptr;
};

TEST_F(EndpointScene, CountsOneGoneChildAFrameFromTheFrameThatSeesTheLoss) {
    build(20);
    // Going from 20 to 17 pieces is a loss of 3, but count rises by one a frame: the frames log 1,
    // 2 and 3, and the fourth logs nothing. 17 is still above the limit of 13, so the second stage
    // stays off.
    EXPECT_EQ(script->totalChild, 20.0f);
    breakAway(3);
    EXPECT_EQ(frameLines(), Lines{"1"});
    EXPECT_EQ(frameLines(), Lines{"2"});
    EXPECT_EQ(frameLines(), Lines{"3"});
    EXPECT_EQ(frameLines(), Lines{});
    EXPECT_EQ(script->count, 3.0f);
    EXPECT_EQ(script->totalChild, 17.0f);
    EXPECT_FALSE(script->secndfractured->isActive());
}

TEST_F(EndpointScene, ActsInItsFirstFrameWhenItStartsWith13OrFewer) {
    build(13);
    // The script went with its group at the end of the first frame, so the checks use the
    // fixture's own pointers and never read through script.
    EXPECT_TRUE(second->isActive());
    EXPECT_FALSE(arrow->isActive());
    EXPECT_EQ(journal().calls(), Lines{"minimap.removeMarker Game/Arrow"});
    EXPECT_FALSE(arrow->getComponent<MinimapMarker>()->isEnabled());
    EXPECT_EQ(root.find("Rocks"), nullptr);
    EXPECT_EQ(engine.findPath("Game/Rocks/Piece0"), nullptr);
}

// The destruction takes effect at the end of the frame, so that frame still counts.
TEST_F(EndpointScene, TheFrameThatReaches13StillCounts) {
    build(14);
    // 14 is one above the limit, so the first frame leaves the group standing; losing one piece
    // brings it to 13.
    EXPECT_NE(root.find("Rocks"), nullptr);
    breakAway(1);
    EXPECT_EQ(frameLines(), Lines{"1"});
    EXPECT_EQ(root.find("Rocks"), nullptr);
    EXPECT_TRUE(engine.findPath("Game/Fractured2")->isActive());
}

TEST_F(EndpointScene, AnEmptySecondStageIsAnErrorEveryFrame) {
    build(10, false);
    frames(2);
    // 10 pieces already meet the limit, so the script tries again every frame: one error from the
    // frame inside start() and two from frames(2). The error comes before the arrow and the group
    // are dealt with, which is why both survive.
    ASSERT_EQ(errors().size(), 3u);
    EXPECT_NE(errors()[0].find("secndfractured"), std::string::npos) << errors()[0];
    EXPECT_NE(root.find("Rocks"), nullptr);
    EXPECT_TRUE(script->arr->isActive());
}

// ---- endpoint2 and gameend ----

struct DrillCase {
    // "endpoint2" selects that script; build treats any other string as gameend.
    const char* type;
    int level, children;
    bool completes;
};

// GoogleTest uses this operator to print the parameter of a failing case in readable form.
std::ostream& operator<<(std::ostream& out, const DrillCase& c) {
    return out << c.type << " on level " << c.level << " with " << c.children << " left";
}

// build takes the type and the piece count as arguments instead of calling GetParam(), which is
// valid only in parameterised tests, so the plain TEST_F below can use it too.
class DrillEnd : public MissionScene, public ::testing::WithParamInterface<DrillCase> {
protected:
    // A group of `children` pieces with the script of `type` on it, and the driller.
    void build(const char* type, int children) {
        addGameManager();
        // The type is part of the group's name, which gives two groups in one scene different
        // paths.
        GameObject& group = object(std::string("Rocks") + type);
        for (int i = 0; i < children; ++i) engine.createObject("Piece" + std::to_string(i), &group);
        // A second call reuses the driller, so constraints() reports what either script did to it.
        if (!driller) {
            driller = &object("Driller");
            driller->addComponent<Rigidbody>().isKinematic = true;
        }
        if (std::string(type) == "endpoint2")
            addScript<endpoint2>(group).excavatordriller = driller;
        else
            addScript<gameend>(group).excavatordriller = driller;
    }
    RigidbodyConstraints constraints() { return driller->getComponent<Rigidbody>()->constraints; }

    GameObject* driller = nullptr;
};

TEST_P(DrillEnd, CompletesOnItsLevelsOnceFewEnoughPiecesAreLeft) {
    const DrillCase& c = GetParam();
    level(c.level);
    build(c.type, c.children);
    start();
    // The condition still holds in these extra frames, so an expected count of 1 also shows that
    // completion is not repeated each frame.
    frames(2);
    EXPECT_EQ(completions(), c.completes ? 1 : 0);
    EXPECT_EQ(constraints(),
              c.completes ? RigidbodyConstraints::FreezeAll : RigidbodyConstraints::None);
    EXPECT_TRUE(errors().empty());
}

// The limit is 13 pieces, except on level 18, where endpoint2 needs 4: there 13 and 5 do not
// complete. gameend completes on level 20 alone of the levels listed, and below 16 even zero
// pieces are not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, DrillEnd,
    ::testing::Values(DrillCase{"endpoint2", 16, 13, true}, DrillCase{"endpoint2", 16, 14, false},
                      DrillCase{"endpoint2", 17, 13, true}, DrillCase{"endpoint2", 19, 13, true},
                      DrillCase{"endpoint2", 18, 13, false}, DrillCase{"endpoint2", 18, 5, false},
                      DrillCase{"endpoint2", 18, 4, true}, DrillCase{"endpoint2", 20, 13, true},
                      DrillCase{"endpoint2", 20, 14, false}, DrillCase{"endpoint2", 15, 0, false},
                      DrillCase{"endpoint2", 1, 0, false}, DrillCase{"gameend", 20, 13, true},
                      DrillCase{"gameend", 20, 14, false}, DrillCase{"gameend", 16, 0, false},
                      DrillCase{"gameend", 19, 0, false}, DrillCase{"gameend", 15, 0, false}),
    [](const auto& info) {
        // Test names must be unique and may not contain spaces, so the three values are joined, as
        // in endpoint2Level16Children13.
        return std::string(info.param.type) + "Level" + std::to_string(info.param.level) +
               "Children" + std::to_string(info.param.children);
    });

// Below level 16 they only count, one gone piece a frame.
TEST_F(DrillEnd, OnOtherLevelsTheyOnlyCount) {
    level(12);
    build("endpoint2", 20);
    build("gameend", 20);
    start();
    // Rising indexes work because destroyed children stay in the list until the frame ends; if
    // they left at once, child(i) would skip every other one.
    for (const char* group : {"Game/Rocksendpoint2", "Game/Rocksgameend"})
        for (int i = 0; i < 20; ++i) engine.destroy(*engine.findPath(group)->child(i));
    frames(1);  // gone at the end of this frame
    const std::size_t before = engine.log().lines().size();
    frames(3);
    // Both scripts log in the same frame, so each number appears twice. Only 3 of the 20 lost
    // pieces have been counted by then.
    EXPECT_EQ(linesSince(before), (Lines{"1", "1", "2", "2", "3", "3"}));
    EXPECT_EQ(completions(), 0);
    EXPECT_EQ(constraints(), RigidbodyConstraints::None);
}

// ---- child ----

TEST_F(MissionScene, ChildRemovesTheMarkerEveryFrameOnceChildless) {
    GameObject& marked = object("Marked");
    marked.addComponent<MinimapMarker>();
    addScript<child>(marked);
    GameObject& last = engine.createObject("Last", &marked);
    start();
    frames(3);
    EXPECT_EQ(calls("minimap.removeMarker Game/Marked"), 0);
    // Reparenting takes effect at once, so the very next frame finds the object childless. Three
    // frames then give three calls, though the first has already disabled the marker.
    last.setParent(&root);
    frames(3);
    EXPECT_EQ(calls("minimap.removeMarker Game/Marked"), 3);
    EXPECT_FALSE(marked.getComponent<MinimapMarker>()->isEnabled());
}

// ---- Ponit, modeonof and registration ----

TEST_F(MissionScene, PonitClearsAPresetFlagAtSceneStart) {
    auto& point = addScript<Ponit>(object("Point"));
    // Set by hand to a value other than the default, so that the clearing done at start can be
    // seen.
    point.Assigned = true;
    start();
    EXPECT_FALSE(point.Assigned);
}

TEST(MarkerTypes, EveryFieldIsRegisteredUnderItsOwnNameInOrder) {
    const Lines drill = {"FracturedObject", "Rock", "excavatordriller", "count", "totalChild"};
    const std::vector<std::pair<const char*, Lines>> types = {
        {"treenextpoint", {"nexttreee"}},
        {"openclosegate", {}},
        {"endpoint",
         {"FracturedObject", "Rock", "excavatordriller", "secndfractured", "arr", "count",
          "totalChild"}},
        {"endpoint2", drill},
        {"gameend", drill},
        {"child", {}},
        {"modeonof", {}},
        {"Ponit", {"Assigned"}},
    };
    for (const auto& [name, fields] : types) {
        SCOPED_TRACE(name);
        const TypeInfo* type = gameTypes().find(name);
        // The loop reads through this pointer, so an unregistered type must end the test here; the
        // types after it are then not checked.
        ASSERT_NE(type, nullptr);
        Lines seen;
        // The "enabled" entry is left out of the expected lists and so is filtered here. The
        // comparison that follows is sensitive to order as well as to names.
        for (const FieldInfo& f : type->fields())
            if (std::string(f.name) != "enabled") seen.push_back(f.name);
        EXPECT_EQ(seen, fields);
    }
}

}  // namespace
}  // namespace digsite::testing
