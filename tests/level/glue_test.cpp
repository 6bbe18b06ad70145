// The level glue: ActivateWhenInactive lights a chain's next step once another object is off,
// or (watching "renderer") once a marker's renderer is;
// LevelCast brings a level's shared machines in when the level root comes on; InstructOnStart
// announces a hand-over and DeactivateOnStart puts out finished markers when the object they
// sit on starts. PiecesLeft keeps the pieces still to break of a rock group on a label.

#include "level/ActivateWhenInactive.h"
#include "level/DeactivateOnStart.h"
#include "level/InstructOnStart.h"
#include "level/LevelCast.h"
#include "level/PiecesLeft.h"
#include "level/RunTimeInst.h"
#include "level/level_scene.h"
#include "platform/render/renderer.h"

namespace digsite::testing {
namespace {

class GlueScene : public LevelScene {
protected:
    GlueScene() : watched(object("Leak")), target(witnessed("Finish", false)) {
        glue = &addScript<ActivateWhenInactive>(object("Glue"));
        glue->watched = &watched;
        glue->target = &target;
    }
    GameObject& watched;
    GameObject& target;
    ActivateWhenInactive* glue = nullptr;
};

TEST_F(GlueScene, TargetComesOnTheFrameAfterTheWatchedObjectGoesOffAndOnlyOnce) {
    start();
    frames(30);
    EXPECT_FALSE(target.isActive());
    watched.setActive(false);
    frames(1);
    EXPECT_TRUE(target.isActive());
    // Switched off again by the level, it stays off: the glue has done its one step.
    target.setActive(false);
    frames(5);
    EXPECT_FALSE(target.isActive());
    EXPECT_EQ(journal().calls(), (std::vector<std::string>{"on Finish", "off Finish"}));
}

TEST_F(GlueScene, AnObjectOffOnlyThroughItsParentDoesNotCount) {
    GameObject& holder = object("Holder");
    watched.setParent(&holder);
    start();
    holder.setActive(false);
    frames(3);
    EXPECT_FALSE(target.isActive());
}

TEST_F(GlueScene, EmptyWatchedFieldIsOneErrorNotOnePerFrame) {
    glue->watched = nullptr;
    start();
    frames(10);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("`watched`"), std::string::npos) << errors()[0];
    EXPECT_FALSE(target.isActive());
}

// A level root that starts off, and two shared machines waiting off in the fleet.
class CastScene : public LevelScene {
protected:
    CastScene()
        : level(object("Level6", false)),
          fleet(object("Fleet")),
          excavator(machine("Excavator", false)),
          bulldozer(machine("Bulldozer", false)) {
        excavator.setParent(&fleet);
        bulldozer.setParent(&fleet);
        fleet.setLocalPosition({100.0f, 0.0f, 0.0f});
        cast = &addScript<LevelCast>(engine.createObject("Cast", &level));
        cast->cast = {&excavator, &bulldozer};
        cast->placed = &excavator;
        cast->position = {3.0f, 0.5f, -40.0f};
        cast->rotation = {0.0f, 90.0f, 0.0f};
    }
    GameObject& level;
    GameObject& fleet;
    GameObject& excavator;
    GameObject& bulldozer;
    LevelCast* cast = nullptr;
};

TEST_F(CastScene, NothingComesOnUntilTheLevelRootDoesThenThePlacedMachineStandsAtItsPose) {
    start();
    frames(3);
    EXPECT_FALSE(excavator.isActive());
    EXPECT_TRUE(journal().calls().empty());
    level.setActive(true);
    EXPECT_EQ(journal().calls(), (std::vector<std::string>{"on Excavator", "on Bulldozer"}));
    // The pose is local to the machine's parent, as the start-up component writes poses.
    EXPECT_NEAR(excavator.position().x, 103.0f, 1e-4f);
    EXPECT_NEAR(excavator.localPosition().z, -40.0f, 1e-4f);
    EXPECT_NEAR(excavator.localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(bulldozer.localPosition(), glm::vec3(0.0f));
}

TEST_F(CastScene, WithoutAPlacedMachineTheCastKeepsItsAuthoredPoses) {
    cast->placed = nullptr;
    excavator.setLocalPosition({7.0f, 0.0f, 7.0f});
    start();
    level.setActive(true);
    EXPECT_TRUE(excavator.isActive());
    EXPECT_EQ(excavator.localPosition(), glm::vec3(7.0f, 0.0f, 7.0f));
}

// Level 8's case: the pose is a parking script's fixed one, so it is read in the level's own
// holder (turned a quarter and lifted), not in the fleet's space; the other member stays put.
TEST_F(CastScene, AHolderTakesThePlacedMachineAndThePoseIsReadInItsSpace) {
    GameObject& holder = engine.createObject("Yard", &level);
    holder.setLocalPosition({10.0f, 2.0f, 0.0f});
    holder.setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    cast->holder = &holder;
    start();
    level.setActive(true);
    EXPECT_EQ(excavator.parent(), &holder);
    EXPECT_EQ(excavator.localPosition(), glm::vec3(3.0f, 0.5f, -40.0f));
    // (3, 0.5, -40) turned 90 degrees about y is (-40, 0.5, -3), then lifted and moved.
    const glm::vec3 world = excavator.position();
    EXPECT_NEAR(world.x, -30.0f, 1e-3f);
    EXPECT_NEAR(world.y, 2.5f, 1e-3f);
    EXPECT_NEAR(world.z, -3.0f, 1e-3f);
    // Both quarter turns: the machine faces back along -z.
    EXPECT_NEAR(excavator.forward().z, -1.0f, 1e-4f);
    EXPECT_EQ(bulldozer.parent(), &fleet);
}

TEST_F(CastScene, AGoneMemberIsOneErrorAndTheMembersBeforeItStayOn) {
    cast->cast.push_back(nullptr);
    start();
    level.setActive(true);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("LevelCast"), std::string::npos) << errors()[0];
    EXPECT_TRUE(excavator.isActive());
    EXPECT_TRUE(bulldozer.isActive());
}

// The roller's camera, off until a hand-over switches it on, announces the roller's job.
class InstructScene : public LevelScene {
protected:
    InstructScene() : instructions(popup()), camera(object("RollerCam", false)) {
        instructions.addComponent<RunTimeInst>();
        say = &addScript<InstructOnStart>(camera);
        say->RuntimeInstr = &instructions;
        say->text = "Roll the gravel flat";
        say->seconds = 5;
    }
    GameObject& instructions;
    GameObject& camera;
    InstructOnStart* say = nullptr;
};

TEST_F(InstructScene, ShowsWhenItsObjectStartsForItsSecondsAndOnlyOnce) {
    start();
    frames(30);
    EXPECT_TRUE(popupHidden(instructions));
    camera.setActive(true);
    frames(1);
    EXPECT_TRUE(popupShown(instructions));
    EXPECT_EQ(popupText(instructions), "Roll the gravel flat");
    seconds(5.0f);
    EXPECT_TRUE(popupHidden(instructions));
    // Off and on again: the hand-over was announced already.
    camera.setActive(false);
    camera.setActive(true);
    frames(2);
    EXPECT_TRUE(popupHidden(instructions));
}

TEST_F(InstructScene, APopupObjectWithoutThePopupIsOneErrorNamingIt) {
    GameObject& bare = object("Bare");
    say->RuntimeInstr = &bare;
    start();
    camera.setActive(true);
    frames(3);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("RunTimeInst"), std::string::npos) << errors()[0];
}

// A finished marker stays on with its renderer off, as the pipe scripts leave their places.
class HiddenScene : public LevelScene {
protected:
    HiddenScene() : place(object("Place")), target(witnessed("SnowCount", false)) {
        shape = &place.addComponent<Renderer>();
        glue = &addScript<ActivateWhenInactive>(object("Glue"));
        glue->watches = "renderer";
        glue->watched = &place;
        glue->target = &target;
    }
    GameObject& place;
    GameObject& target;
    Renderer* shape = nullptr;
    ActivateWhenInactive* glue = nullptr;
};

TEST_F(HiddenScene, TargetComesOnTheFrameAfterTheMarkersRendererGoesOffAndOnlyOnce) {
    start();
    frames(30);
    EXPECT_FALSE(target.isActive());
    shape->setEnabled(false);
    frames(1);
    EXPECT_TRUE(target.isActive());
    target.setActive(false);
    frames(5);
    EXPECT_FALSE(target.isActive());
}

TEST_F(HiddenScene, ThePlaceItselfGoingOffDoesNotCount) {
    start();
    place.setActive(false);  // watched for its renderer, which is still on
    frames(3);
    EXPECT_FALSE(target.isActive());
}

TEST_F(HiddenScene, AWatchedObjectWithoutARendererIsOneErrorNamingIt) {
    glue->watched = &object("Bare");
    start();
    frames(10);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Renderer"), std::string::npos) << errors()[0];
    EXPECT_FALSE(target.isActive());
}

// The bay, off until the last pipe is laid, puts out the pad in front of the stack.
class RetireScene : public LevelScene {
protected:
    RetireScene()
        : bay(object("Bay", false)), pad(witnessed("Pad", true)), sign(witnessed("Sign", true)) {
        retire = &addScript<DeactivateOnStart>(bay);
        retire->targets = {&pad, &sign};
    }
    GameObject& bay;
    GameObject& pad;
    GameObject& sign;
    DeactivateOnStart* retire = nullptr;
};

TEST_F(RetireScene, TargetsGoOffWhenItsObjectStartsAndOnlyOnce) {
    start();
    frames(30);
    EXPECT_TRUE(pad.isActive());
    bay.setActive(true);
    frames(1);
    EXPECT_FALSE(pad.isActive());
    EXPECT_FALSE(sign.isActive());
    // Lit again later by the level, it stays lit: the glue has done its one step.
    pad.setActive(true);
    bay.setActive(false);
    bay.setActive(true);
    frames(2);
    EXPECT_TRUE(pad.isActive());
}

TEST_F(RetireScene, AGoneTargetIsOneErrorAndTheTargetsBeforeItStayOff) {
    retire->targets = {&pad, nullptr, &sign};
    start();
    bay.setActive(true);
    frames(3);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("DeactivateOnStart"), std::string::npos) << errors()[0];
    EXPECT_FALSE(pad.isActive());
    EXPECT_TRUE(sign.isActive());
}

// A rock group of 16 pieces ending at 13, its counter on a label.
class PiecesScene : public LevelScene {
protected:
    PiecesScene() : group(object("Rock")), label(object("Count").addComponent<Text>()) {
        for (int i = 0; i < 16; ++i) engine.createObject("Piece" + std::to_string(i), &group);
        counter = &addScript<PiecesLeft>(object("Counter"));
        counter->group = &group;
        counter->label = &label;
    }
    void breakOne() {
        // Gone at the end of the frame: the next frame's count sees it.
        engine.destroy(*group.child(0));
        frames(2);
    }
    GameObject& group;
    Text& label;
    PiecesLeft* counter = nullptr;
};

TEST_F(PiecesScene, CountsDownToTheLimitAndNotBelow) {
    counter->format = "Rock to break: {n}";
    start();
    EXPECT_EQ(label.text, "Rock to break: 3");
    const char* expected[] = {"Rock to break: 2", "Rock to break: 1", "Rock to break: 0",
                              "Rock to break: 0"};
    for (const char* text : expected) {
        breakOne();
        EXPECT_EQ(label.text, text);
    }
}

// A first stage's group destroys itself; the second stage's counter then owns the label.
TEST_F(PiecesScene, AGroupGoneLeavesTheLabelToTheNextCounter) {
    start();
    engine.destroy(group);
    frames(1);
    EXPECT_EQ(label.text, "Pieces to break: 3");
    GameObject& second = object("Rock2");
    for (int i = 0; i < 20; ++i) engine.createObject("Piece" + std::to_string(i), &second);
    PiecesLeft& next = addScript<PiecesLeft>(object("Counter2"));
    next.group = &second;
    next.label = &label;
    frames(2);
    EXPECT_EQ(label.text, "Pieces to break: 7");
    EXPECT_TRUE(errors().empty());
}

TEST_F(PiecesScene, AnEmptyGroupFieldIsOneError) {
    counter->group = nullptr;
    start();
    frames(5);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("`group`"), std::string::npos) << errors()[0];
    EXPECT_TRUE(label.text.empty());
}

}  // namespace
}  // namespace digsite::testing
