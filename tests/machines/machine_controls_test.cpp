/*
 * Runs the machine scripts inside a live engine and checks the poses, state fields and error lines
 * they produce. A test builds its hierarchy, attaches a script, sets input axes, runs frames and
 * reads the result back from the objects. The fixture constructors wire joints, limits and step
 * sizes, and a test may override them before stepping. An axis keeps its value until it is set
 * again, so later steps continue the earlier motion. Limits are compared with the pose found at
 * the start of a step, which is why many expected values lie just past a limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/game_fixture.h"
#include "game/script_types.h"
#include "machines/BuildozerControl.h"
#include "machines/ExcavatorControl.h"
#include "machines/MagneticpickerControl.h"
#include "machines/MoveCamera.h"
#include "machines/WheelMover.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/scene/euler.h"

namespace digsite::testing {
namespace {

constexpr float kFixedFrame = 0.02f;  // one physics step per frame

class Machines : public GameFixture {
protected:
    // Made by the registry, as content makes it, so empty fields are named in errors.
    template <class T>
    T& addScript(GameObject& object) {
        // The cast is unchecked, so T::kTypeName must name the registration that creates a T. The
        // lookup result is used directly, so T must be registered as well.
        return static_cast<T&>(object.addComponent(gameTypes().find(T::kTypeName)->create()));
    }
    // The angles are local to the parent, so a joint made with the default starts aligned with it.
    GameObject& joint(const std::string& name, GameObject* parent, glm::vec3 euler = {}) {
        GameObject& o = engine.createObject(name, parent);
        o.setLocalEulerAngles(euler);
        return o;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFixedFrame);
    }
    void hold(const char* axis, float value) { engine.input().setAxis(axis, value); }
    float eulerX(const GameObject& o) const { return o.localEulerAngles().x; }
    // Looks the field up by name, so one helper serves several control classes. What comes back is
    // the value a control last compared with its limits: a mapped angle, a raw angle or, for the
    // sliding rod, a height.
    float readAngle(const Component& script) const {
        return gameTypes().find(script.typeName())->field("angle")->read(script).get<float>();
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const std::string& line : engine.log().lines())
            if (line.starts_with("ERROR")) out.push_back(line);
        return out;
    }
};

// ---- the excavator ----

class Excavator : public Machines {
protected:
    // Builds one chain, machine to body to LBow to arm to bucket, so turning a joint carries
    // everything below it. The x step in value serves LBow, arm and hand, while the body turns by
    // bodyvalue. Each joint has its own limits.
    Excavator() : machine(engine.createObject("Excavator")) {
        body = &joint("Body", &machine);
        lBow = &joint("LBow", body);
        arm = &joint("Arm", lBow);
        hand = &joint("Bucket", arm);
        hand->addComponent<BoxCollider>();
        control = &addScript<ExcavatorControl>(machine);
        control->body = body;
        control->lBow = lBow;
        control->arm = arm;
        control->hand = hand;
        control->minBody = -90;
        control->maxBody = 90;
        control->minLBow = -30;
        control->maxLBow = 30;
        control->minArm = -40;
        control->maxArm = 40;
        control->minHand = -50;
        control->maxHand = 50;
        control->value = {1, 0, 0};
        control->bodyvalue = {0, 2, 0};
    }
    GameObject& machine;
    // Borrowed pointers: the engine creates these objects and nothing in the fixture deletes them.
    GameObject *body, *lBow, *arm, *hand;
    ExcavatorControl* control;
};

TEST_F(Excavator, OnlyAFullDeflectionMovesAJoint) {
    struct Case {
        float axis;
        int state;
        float degreesAfterOneStep;
    };
    // One step of value is 1 degree, so a full push gives 1 or -1. A deflection of 0.99 must give
    // state 0 and no turn.
    const Case cases[] = {{0.99f, 0, 0},   {1.0f, 1, 1}, {-0.99f, 0, 0},
                          {-1.0f, -1, -1}, {0.5f, 0, 0}, {0.0f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        // Each case starts from zero; otherwise the degree gained at 1.0 would still be there when
        // -0.99 is checked.
        lBow->setLocalEulerAngles({0, 0, 0});
        hold("ExcvatorArm", c.axis);
        steps(1);
        EXPECT_EQ(control->StateLBow, c.state);
        float x = eulerX(*lBow);
        // Angles are reported from 0 to 360, so a step to -1 reads as 359 and is folded back
        // before comparing.
        if (x > 180) x -= 360;
        EXPECT_NEAR(x, c.degreesAfterOneStep, 1e-3);
    }
}

TEST_F(Excavator, LimitIsTestedBeforeTheStepSoAJointOvershootsByLessThanOneStep) {
    // A 4 degree step makes the overshoot visible: 28 passes the test against 30 and lands on 32.
    control->value = {4, 0, 0};
    lBow->setLocalEulerAngles({28, 0, 0});
    hold("ExcvatorArm", 1);
    steps(1);  // 28 < 30: one whole step
    EXPECT_NEAR(eulerX(*lBow), 32, 1e-3);
    steps(5);  // beyond the max: stays
    EXPECT_NEAR(eulerX(*lBow), 32, 1e-3);

    // Exactly at the max (as the joint reports it) does not move.
    lBow->setLocalEulerAngles({30, 0, 0});
    // Setting an angle and reading it back can round, for example to slightly under 30, which
    // would allow one more step. Taking the limit from the reading makes the two exactly equal.
    control->maxLBow = eulerX(*lBow);
    steps(3);
    EXPECT_EQ(eulerX(*lBow), control->maxLBow);

    // The other way round from the min.
    hold("ExcvatorArm", -1);
    // The min is still -30 and the step still 4. The result -33 is reported as 327, hence the 360
    // subtracted below.
    lBow->setLocalEulerAngles({-29, 0, 0});
    steps(3);  // -29 > -30: one step to -33, then stays
    EXPECT_NEAR(eulerX(*lBow) - 360, -33, 1e-3);
}

TEST_F(Excavator, MappedJointsCompareAboveOneEightyAsNegative) {
    // Limits -20..0: a reported 350 is -10, inside; a raw comparison would stop it.
    control->minLBow = -20;
    control->maxLBow = 0;
    lBow->setLocalEulerAngles({350, 0, 0});
    hold("ExcvatorArm", 1);
    steps(1);
    // The field keeps the angle as compared, before the turn: 350 becomes -10, which is below 0,
    // and the joint then moves to 351.
    EXPECT_NEAR(readAngle(*control), -10, 1e-3);
    EXPECT_NEAR(eulerX(*lBow), 351, 1e-3);

    // The body compares its y; exactly 180 stays 180 (above a max of 170: no turn).
    control->maxBody = 170;
    body->setLocalEulerAngles({0, 180, 0});
    // The single angle field serves both joints, so the LBow axis is released before the body's
    // reading is taken.
    hold("ExcvatorArm", 0);
    hold("ExcvatorBody", 1);
    steps(1);
    EXPECT_NEAR(readAngle(*control), 180, 1e-3);
    EXPECT_NEAR(body->localEulerAngles().y, 180, 1e-3);
}

TEST_F(Excavator, StepVectorsAddToAllThreeComponentsAndAxesMoveTheirOwnJoints) {
    // A z part is added to show that the step is not limited to one axis: three steps of (0, 2, 1)
    // give y 6 and z 3.
    control->bodyvalue = {0, 2, 1};
    hold("ExcvatorBody", 1);
    hold("ExcvatorForeArm", -1);
    steps(3);
    const glm::vec3 b = body->localEulerAngles();
    EXPECT_NEAR(b.y, 6, 1e-3);
    EXPECT_NEAR(b.z, 3, 1e-3);
    EXPECT_NEAR(eulerX(*arm), 357, 1e-3);  // both in the same steps
    EXPECT_EQ(eulerX(*lBow), 0);           // its axis is untouched
    EXPECT_EQ(control->StateBody, 1);
    EXPECT_EQ(control->StateArm, -1);
    EXPECT_EQ(control->StateLBow, 0);
}

TEST_F(Excavator, HandAxisCurlsTheBucketWithinItsLimits) {
    // The half degree keeps rounding out of the result. At 49 the joint is below 49.5 and steps to
    // 50, where it stops; a max of exactly 50 could let a reading just under it take another step.
    control->maxHand = 49.5f;
    hold("ExcvatorHand", 1);
    steps(60);  // 1 degree a step, up to one step past the max
    EXPECT_EQ(control->StateHand, 1);
    EXPECT_NEAR(eulerX(*hand), 50, 1e-2);
    // Limits left at 0 and 0 keep the bucket still.
    hand->setLocalEulerAngles({0, 0, 0});
    control->minHand = 0;
    control->maxHand = 0;
    // The axis is still fully pushed, but 0 is not below a max of 0, so no step is taken.
    steps(5);
    EXPECT_EQ(eulerX(*hand), 0);
}

TEST_F(Excavator, AnEmptyJointIsAnErrorOnlyWhenItsAxisIsPushed) {
    control->arm = nullptr;
    steps(5);
    EXPECT_TRUE(errors().empty());
    hold("ExcvatorForeArm", 1);
    // The hand is pushed too, so its unchanged angle shows that the arm is handled first and that
    // its error skips the rest of the step.
    hold("ExcvatorHand", 1);
    steps(1);
    // This has to be an assertion that stops the test, since the next line indexes the first
    // entry.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("`arm`"), std::string::npos) << errors()[0];
    EXPECT_EQ(eulerX(*hand), 0) << "the error ends that step";
}

TEST_F(Excavator, BucketColliderIsSwitchedOnFiveSecondsAfterStart) {
    BoxCollider& collider = *hand->getComponent<BoxCollider>();
    // Switched off before the first frame, so finding it on later can be put down to the script.
    collider.setEnabled(false);
    // 4.9 s and then 0.2 s more put the two checks on either side of the 5 s mark without
    // depending on the exact frame.
    seconds(4.9f);
    EXPECT_FALSE(collider.isEnabled());
    seconds(0.2f);
    EXPECT_TRUE(collider.isEnabled());
}

// ---- the bulldozer and the magnet picker: raw angles, the slide, the projector ----

class Bulldozer : public Machines {
protected:
    // The rod is a child of the piston and slides along its local y, while the hand hangs directly
    // on the machine. Piston and rod therefore move together, but the hand does not follow them.
    Bulldozer() : machine(engine.createObject("Bulldozer")) {
        piston = &joint("Piston", &machine);
        rod = &joint("Rod", piston);
        hand = &joint("Hand", &machine);
        control = &addScript<BuildozerControl>(machine);
        control->Piston = piston;
        control->PistonChild = rod;
        control->hand = hand;
        control->minPiston = 0;
        control->maxPiston = 60;
        control->minHand = -20;
        control->maxHand = 20;
        control->minPistonPos = 0;
        control->maxPistonPos = 0.3f;
        control->value = {1, 0, 0};
    }
    GameObject& machine;
    GameObject *piston, *rod, *hand;
    BuildozerControl* control;
};

// The piston compares the raw 0 to 360 reading. Once it has wrapped to 359.5 it lies above both
// limits, so the max test blocks raising while the min test still lets it go down.
TEST_F(Bulldozer, UnmappedPistonWrappedPastZeroNoLongerRisesButStillLowers) {
    piston->setLocalEulerAngles({0.5f, 0, 0});
    hold("ExcvatorArm", -1);
    steps(1);  // 0.5 > 0: one step down, to -0.5, reported as 359.5
    EXPECT_NEAR(eulerX(*piston), 359.5f, 1e-3);
    hold("ExcvatorArm", 1);
    steps(3);  // 359.5 is not below the max of 60
    EXPECT_NEAR(eulerX(*piston), 359.5f, 1e-3);
    EXPECT_NEAR(readAngle(*control), 359.5f, 1e-3);
    hold("ExcvatorArm", -1);
    steps(1);  // 359.5 > 0: lowers further
    EXPECT_NEAR(eulerX(*piston), 358.5f, 1e-3);
}

TEST_F(Bulldozer, RodSlidesThreeHundredthsAStepTestedBeforeTheMove) {
    rod->setLocalPosition({0, 0.25f, 0});
    hold("ExcvatorForeArm", 1);
    steps(1);
    EXPECT_NEAR(rod->localPosition().y, 0.28f, 1e-5);
    steps(1);  // 0.28 < 0.3: moves past it to 0.31
    EXPECT_NEAR(rod->localPosition().y, 0.31f, 1e-5);
    steps(3);
    EXPECT_NEAR(rod->localPosition().y, 0.31f, 1e-5);
    // The rod's height goes through the same angle field as the turning joints.
    EXPECT_NEAR(readAngle(*control), 0.31f, 1e-5);
    // There is room to move down, so staying at 0.31 shows that the slide also needs a full
    // deflection.
    hold("ExcvatorForeArm", -0.99f);
    steps(3);
    EXPECT_NEAR(rod->localPosition().y, 0.31f, 1e-5);
    hold("ExcvatorForeArm", -1);
    steps(1);
    EXPECT_NEAR(rod->localPosition().y, 0.28f, 1e-5);
}

TEST_F(Bulldozer, HandIsMappedAndAllThreeJointsMoveInOneStep) {
    // The piston starts at 0 and the rod at height 0, both at their min and free to rise, so all
    // three pushes take effect in the same step.
    hand->setLocalEulerAngles({350, 0, 0});  // -10, inside -20..20
    hold("ExcvatorArm", 1);
    hold("ExcvatorHand", -1);
    hold("ExcvatorForeArm", 1);
    steps(1);
    EXPECT_NEAR(eulerX(*piston), 1, 1e-3);
    EXPECT_NEAR(eulerX(*hand), 349, 1e-3);
    EXPECT_NEAR(rod->localPosition().y, 0.03f, 1e-5);
    EXPECT_EQ(control->StatePiston, 1);
    EXPECT_EQ(control->StateHand, -1);
    EXPECT_EQ(control->StatePistonMov, 1);
}

TEST_F(Bulldozer, ProjectorFollowsPosAndIsOptional) {
    GameObject& pos = engine.createObject("Pos", hand);
    pos.setLocalPosition({0, -1, 2});
    GameObject& projector = engine.createObject("Projector");
    control->pos = &pos;
    control->projector = &projector;
    machine.setPosition({5, 0, 0});
    steps(1);
    // The hand sits unrotated at the machine's origin, so the world position is (5, 0, 0) plus the
    // local offset (0, -1, 2).
    EXPECT_NEAR(glm::distance(projector.position(), glm::vec3(5, -1, 2)), 0, 1e-4);

    // Without its pos (destroyed), the gear still moves and nothing is reported.
    engine.destroy(pos);
    steps(1);
    hold("ExcvatorArm", 1);
    steps(1);
    EXPECT_NEAR(eulerX(*piston), 1, 1e-3);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Machines, MagnetPickerTurnsItsPistonFromTheArmAxisOnly) {
    GameObject& picker = engine.createObject("Picker");
    GameObject& piston = joint("Piston", &picker, {10, 0, 0});
    auto& control = addScript<MagneticpickerControl>(picker);
    control.Piston = &piston;
    control.minPiston = 0;
    control.maxPiston = 12;
    control.value = {1.5f, 0, 0};
    // These two axes stay held for the rest of the test. The piston remains at 10 until the arm
    // axis is pushed as well.
    hold("ExcvatorHand", 1);
    hold("ExcvatorForeArm", 1);
    steps(2);
    EXPECT_NEAR(eulerX(piston), 10, 1e-3);
    hold("ExcvatorArm", 1);
    steps(5);  // 10, 11.5, then 13 stays
    EXPECT_NEAR(eulerX(piston), 13, 1e-3);
    EXPECT_EQ(control.StatePiston, 1);
}

// ---- free camera and wheel spin ----

TEST_F(Machines, FreeCameraFliesAlongFixedWorldDirections) {
    GameObject& camera = engine.createObject("Camera");
    camera.setPosition({1, 2, 3});
    camera.setLocalEulerAngles({30, 120, 0});  // where it faces does not matter
    auto& fly = addScript<MoveCamera>(camera);
    frames(30);
    // Exact equality is intended: with no axis pushed the position must not change at all.
    EXPECT_EQ(camera.position(), glm::vec3(1, 2, 3));

    hold("Fire1", 1);
    seconds(1);
    EXPECT_NEAR(camera.position().y, 2 + fly.ZoomSpeed, 1e-3);
    hold("Fire1", 0);
    hold("Vertical", 0.5f);  // used as it is: half speed, toward -x
    hold("Horizontal", -1);
    seconds(2);
    // Half deflection for two seconds moves x by one full speed unit, while a full push moves z by
    // two. The camera's 30 and 120 degree turn must not bend either path.
    EXPECT_NEAR(camera.position().x, 1 - 0.5f * fly.speed * 2, 1e-3);
    EXPECT_NEAR(camera.position().z, 3 - fly.speed * 2, 1e-3);
    EXPECT_NEAR(camera.position().y, 2 + fly.ZoomSpeed, 1e-3);
    // The other two axes are still held, so x and z keep changing; y alone is expected back at its
    // starting height.
    hold("Fire1", -1);
    seconds(1);
    EXPECT_NEAR(camera.position().y, 2, 1e-3);
}

TEST_F(Machines, WheelTurnsPerFrameAboutItsOwnAxesInTheOrderXYZ) {
    GameObject& wheel = engine.createObject("Wheel");
    const glm::quat start = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 0, 1));
    wheel.setLocalRotation(start);
    auto& spin = addScript<WheelMover>(wheel);
    frames(1);  // no flag: no turn
    EXPECT_LT(angleBetween(wheel.localRotation(), start), 1e-3);

    spin.X = true;
    // Nine frames at 10 degrees each make 90, although the two groups differ in frame time. A turn
    // scaled by time would give another angle.
    frames(6, 1.0f / 60.0f);
    frames(3, 1.0f / 20.0f);  // per frame, whatever the frame time
    const glm::quat ninety = start * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    EXPECT_LT(angleBetween(wheel.localRotation(), ninety), 1e-2);

    spin.Y = true;
    spin.direction = -1;
    // X is still set from before, so after this reset one frame turns about both axes, each by -10
    // degrees.
    wheel.setLocalRotation(start);
    frames(1);
    // Multiplying on the right applies each turn about the wheel's own axes, so the Y turn uses
    // the axis already tilted by X. The opposite order would end about 1.7 degrees away, well
    // outside the tolerance.
    const glm::quat xThenY = start * glm::angleAxis(glm::radians(-10.0f), glm::vec3(1, 0, 0)) *
                             glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0));
    EXPECT_LT(angleBetween(wheel.localRotation(), xThenY), 1e-2);
}

}  // namespace
}  // namespace digsite::testing
