/*
 * Follows the worker from the walk into the hand's trigger, through boarding the bulldozer, to the
 * hammer blow that stops a water leak. Touching the trigger swaps the walking worker for the
 * figure in the hand and passes control to the machine; work() on that figure then starts a timed
 * wait that hides the water. Each test calls build() first, which creates the whole scene and
 * starts it, and then drives it with touch, frames and seconds.
 */
#include <string>

#include <gtest/gtest.h>

#include "missions/parking/BuldozerHandMechanim.h"
#include "missions/parking/BuldozerWorker.h"
#include "missions/pipes/touch_scene.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/services/animator.h"

namespace digsite::testing {
namespace {

// The hand's trigger with the worker figure (child 0, inactive, carrying BuldozerWorker) and
// the sign shown until the worker boards (child 1); the walking worker; the bulldozer.
class BulldozerHand : public TouchScene {
protected:
    // The order of creation matters: the figure must become child 0 of the trigger and the sign
    // child 1. The figure is switched off before its script is added, so it is inactive when the
    // scene starts and wakes only when the worker boards.
    void build(int levelNumber) {
        level(levelNumber);
        bulldozer = &machineWithBody("Buldozer", "Buldozer", 2);
        trigger = &body("HandTrigger");
        figure = &engine.createObject("Figure", trigger);
        figure->setActive(false);
        figure->addComponent<Animator>();
        water = &object("Water");
        worker = &addScript<BuldozerWorker>(*figure);
        worker->Water = water;
        sign = &engine.createObject("Sign", trigger);
        walker = &body("Worker", "Player");
        hand = &addScript<BuldozerHandMechanim>(*trigger);
        hand->WorkerCam = &object("WorkerCam");
        hand->Buldozer = bulldozer;
        hand->BuldozerCam = &object("BuldozerCam", false);
        hand->Parking = &object("Parking", false);
        hand->ParkingL2 = &object("ParkingL2", false);
        hand->WorkerBtns = &object("WorkerBtns");
        hand->VehicleControl = &object("VehicleControl", false);
        hand->PlayerSurvivalCollid = &object("PlayerSurvivalCollid");
        start();
    }
    bool drivable() const { return bulldozer->getComponent<VehicleController>()->canControl; }

    // These pointers have no initial value and are valid only after build() has run.
    GameObject *bulldozer, *trigger, *figure, *water, *sign, *walker;
    BuldozerWorker* worker;
    BuldozerHandMechanim* hand;
};

struct BoardCase {
    int level;
    // Level 1 lights Parking, level 2 lights ParkingL2, and level 3 lights neither although the
    // boarding itself is the same.
    bool levelOneMarker, levelTwoMarker;
};

class Boarding : public BulldozerHand, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(Boarding, WorkerBoardsAndTheLevelsMarkerLights) {
    const BoardCase& c = GetParam();
    build(c.level);
    touch(*trigger, *walker);
    EXPECT_FALSE(hand->WorkerBtns->isActive());
    EXPECT_TRUE(hand->VehicleControl->isActive());
    EXPECT_FALSE(walker->isActive());
    EXPECT_TRUE(figure->isActive());
    EXPECT_FALSE(sign->isActive());
    EXPECT_FALSE(hand->WorkerCam->isActive());
    EXPECT_TRUE(hand->BuldozerCam->isActive());
    EXPECT_TRUE(drivable());
    EXPECT_EQ(hand->Parking->isActive(), c.levelOneMarker);
    EXPECT_EQ(hand->ParkingL2->isActive(), c.levelTwoMarker);
    // The survival collider goes off only together with the level 1 marker; on levels 2 and 3 it
    // stays on.
    EXPECT_EQ(hand->PlayerSurvivalCollid->isActive(), !c.levelOneMarker);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, Boarding,
                         ::testing::Values(BoardCase{1, true, false}, BoardCase{2, false, true},
                                           BoardCase{3, false, false}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(BulldozerHand, AnyOtherBodyChangesNothing) {
    build(1);
    GameObject& other = body("Stone", "Excavator");
    touch(*trigger, other);
    EXPECT_TRUE(other.isActive());
    EXPECT_FALSE(figure->isActive());
    EXPECT_TRUE(sign->isActive());
    EXPECT_FALSE(drivable());
    EXPECT_FALSE(hand->Parking->isActive());
    // Both the flag and the journal are checked, so input switched on and off again would still be
    // noticed.
    EXPECT_TRUE(calls("vehicle.input Game/Buldozer true") == 0);
}

// The figure, shown by the boarding, takes its own animator; each press swings the hammer and
// starts its own 3-second wait (held by a pause) before the leak stops.
TEST_F(BulldozerHand, WorkSwingsTheHammerAndTheLeakStopsThreeSecondsLater) {
    build(1);
    touch(*trigger, *walker);
    // The figure was inactive at scene start, so it needs a frame after boarding before its anim
    // field is filled.
    frames(1);
    EXPECT_EQ(worker->anim.get(), figure->getComponent<Animator>());

    worker->work();
    EXPECT_EQ(calls("animator.trigger Game/HandTrigger/Figure HitHammer"), 1);
    seconds(1.0f);
    engine.setTimeScale(0);
    seconds(5.0f);
    EXPECT_TRUE(water->isActive());
    engine.setTimeScale(1);
    // The wait has now run 1.0 + 1.9 = 2.9 seconds; the 5 paused seconds do not count. The next
    // step brings it to 3.1, so the limit of 3 is crossed with a margin on both sides.
    seconds(1.9f);
    EXPECT_TRUE(water->isActive());
    seconds(0.2f);
    EXPECT_FALSE(water->isActive());

    water->setActive(true);  // a second press hides it again 3 seconds later
    worker->work();
    EXPECT_EQ(calls("animator.trigger Game/HandTrigger/Figure HitHammer"), 2);
    seconds(2.9f);
    EXPECT_TRUE(water->isActive());
    seconds(0.2f);
    EXPECT_FALSE(water->isActive());
    EXPECT_TRUE(errors().empty());
}

TEST_F(BulldozerHand, FigureWithoutAnimatorNamesTheEmptyFieldAtThePress) {
    build(1);
    GameObject& bare = object("BareFigure");
    auto& bareWorker = addScript<BuldozerWorker>(bare);
    bareWorker.Water = water;
    frames(1);
    // A missing animator is not reported while the scene runs. The fault appears only when work()
    // uses the field.
    EXPECT_TRUE(errors().empty());
    // As a button press: the engine's guard turns the fault into one line.
    EXPECT_FALSE(engine.guarded(&bareWorker, "button", [&] { bareWorker.work(); }));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("field `anim` is empty"), std::string::npos) << errors()[0];
    // Longer than the 3-second wait, so water that is still on shows that the failed press never
    // began the countdown.
    seconds(3.5f);
    EXPECT_TRUE(water->isActive());
}

}  // namespace
}  // namespace digsite::testing
