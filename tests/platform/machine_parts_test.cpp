// The moving parts a machine shows: wheels and track links that run with its speed, rams
// that stretch between the parts a joint moves.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/hoist.h"
#include "platform/render/hydraulic_ram.h"
#include "platform/render/speed_spin.h"
#include "platform/render/track_belt.h"

namespace digsite {
namespace {

constexpr float kStep = 0.02f;  // one fixed step a frame
constexpr float kPi = 3.14159265f;

// A machine on the ground that the throttle drives along +z.
class Rolling : public ::testing::Test {
protected:
    Rolling() {
        engine.setPhysics(std::make_unique<BulletWorld>(engine));
        machine.setPosition({0, 0.5f, 0});
        auto& body = machine.addComponent<Rigidbody>();
        body.setMass(8000);
        body.setConstraints(RigidbodyConstraints::FreezeRotationX |
                            RigidbodyConstraints::FreezeRotationZ);
        machine.addComponent<BoxCollider>().setSize({2, 1, 4});
        // After the body: the controller takes the body's grip over when it wakes.
        machine.addComponent<VehicleController>().setCanControl(true);
    }
    void drive(float throttle, int frames) {
        engine.input().setAxis("Vertical", throttle);
        for (int i = 0; i < frames; ++i) engine.runFrame(kStep);
    }

    Engine engine;
    GameObject& machine = engine.createObject("Machine");
};

// The angle the part has turned about local x from where it started.
float turnedAboutX(const GameObject& part) {
    const glm::quat q = part.localRotation();
    return 2.0f * std::atan2(q.x, q.w);
}

TEST_F(Rolling, AWheelTurnsByTheDistanceOverItsRadiusAndBackWhenReversing) {
    // A large wheel keeps the turn under half a revolution, so the angle reads back whole.
    GameObject& wheel = engine.createObject("Wheel", &machine);
    auto& spin = wheel.addComponent<SpeedSpin>();
    spin.radius = 20.0f;
    drive(0, 10);
    EXPECT_FLOAT_EQ(turnedAboutX(wheel), 0.0f) << "a standing machine's wheels stand";

    const float start = machine.position().z;
    drive(1, 120);
    drive(0, 1);
    const float travelled = machine.position().z - start;
    ASSERT_GT(travelled, 2.0f);
    EXPECT_NEAR(turnedAboutX(wheel), travelled / spin.radius, 0.02f);

    drive(-1, 400);  // stops, then reverses past the start
    drive(0, 1);
    const float back = machine.position().z - start;
    ASSERT_LT(back, 0.0f);
    EXPECT_NEAR(turnedAboutX(wheel), back / spin.radius, 0.02f);
}

TEST_F(Rolling, TrackLinksRunRoundTheLoopAndStandStillUnderTheMachine) {
    GameObject& belt = engine.createObject("Belt", &machine);
    auto& track = belt.addComponent<TrackBelt>();
    track.length = 3.0f;
    track.radius = 0.4f;
    constexpr int kLinks = 20;
    for (int i = 0; i < kLinks; ++i) engine.createObject("Link" + std::to_string(i), &belt);
    drive(0, 2);

    const float loop = 2 * track.length + 2 * kPi * track.radius;
    auto check = [&] {
        for (int i = 0; i < kLinks; ++i) {
            SCOPED_TRACE(i);
            const GameObject& link = *belt.child(i);
            const glm::vec3 p = link.localPosition();
            // On the loop: radius away from the nearest point of the line between the centres.
            const float z = std::clamp(p.z, -track.length / 2, track.length / 2);
            const glm::vec2 out(p.y, p.z - z);
            EXPECT_NEAR(glm::length(out), track.radius, 1e-3f);
            // Its +y faces out of the loop.
            const glm::vec3 up = link.localRotation() * glm::vec3(0, 1, 0);
            EXPECT_NEAR(glm::dot(glm::vec2(up.y, up.z), out / track.radius), 1.0f, 1e-3f);
            EXPECT_NEAR(up.x, 0.0f, 1e-5f);
        }
    };
    check();
    // Evenly spaced: neighbours on the bottom straight are one spacing apart.
    EXPECT_NEAR(belt.child(0)->localPosition().z - belt.child(1)->localPosition().z, loop / kLinks,
                1e-3f);

    // Link 0 starts at the front of the bottom straight; while the machine moves forward less
    // than the straight's length, it stays on the ground, running back as far as the machine
    // goes.
    const float before = machine.position().z;
    const float linkBefore = belt.child(0)->position().z;
    drive(1, 60);
    drive(0, 1);
    const float moved = machine.position().z - before;
    ASSERT_GT(moved, 0.5f);
    ASSERT_LT(moved, track.length);
    EXPECT_NEAR(belt.child(0)->position().z, linkBefore, 0.02f);
    EXPECT_NEAR(track.travelled(), moved, 0.02f);
    check();
}

// A boom on a pin: the ram's barrel pin is on the carrier, its rod pin on the boom.
class Ram : public ::testing::Test {
protected:
    Ram() {
        pin.setLocalPosition({0, 1, 0});
        eye.setLocalPosition({0, -0.5f, 2});
        base.setLocalPosition({0, 0, 0.5f});
        barrel.setLocalScale({0.2f, 0.5f, 0.2f});  // 1 m long
        rod.setLocalScale({0.1f, 0.6f, 0.1f});     // 1.2 m long
        ram.target = &eye;
        engine.runFrame(kStep);
    }
    // The rod's free end in the world: the far end of a 2-unit cylinder along its +y.
    glm::vec3 rodEnd() const { return rod.transformPoint({0, 1, 0}); }
    glm::vec3 barrelStart() const { return barrel.transformPoint({0, -1, 0}); }

    Engine engine;
    GameObject& carrier = engine.createObject("Carrier");
    GameObject& pin = engine.createObject("Pin", &carrier);
    GameObject& eye = engine.createObject("Eye", &pin);
    GameObject& base = engine.createObject("Ram", &carrier);
    GameObject& barrel = engine.createObject("Barrel", &base);
    GameObject& rod = engine.createObject("Rod", &base);
    HydraulicRam& ram = base.addComponent<HydraulicRam>();
};

TEST_F(Ram, SpansItsPinsAtEveryJointAngleAndMovesOnlyWithTheJoint) {
    float shortest = 1e9f, longest = 0.0f;
    for (float degrees : {0.0f, -30.0f, -60.0f, 20.0f}) {
        SCOPED_TRACE(degrees);
        pin.setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)));
        engine.runFrame(kStep);
        EXPECT_TRUE(ram.isMoving() || degrees == 0.0f);
        EXPECT_NEAR(glm::length(rodEnd() - eye.position()), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(barrelStart() - base.position()), 0.0f, 1e-4f);
        // The ram lies along the line between its pins, without rolling off the carrier's x.
        const glm::vec3 along = glm::normalize(eye.position() - base.position());
        EXPECT_NEAR(glm::dot(base.up(), along), 1.0f, 1e-4f);
        EXPECT_NEAR(base.right().x, 1.0f, 1e-4f);
        EXPECT_NEAR(ram.extension(), glm::length(eye.position() - base.position()), 1e-4f);
        shortest = std::min(shortest, ram.extension());
        longest = std::max(longest, ram.extension());
    }
    EXPECT_GT(longest - shortest, 0.3f) << "the ram lengthens and shortens with the joint";
    engine.runFrame(kStep);
    EXPECT_FALSE(ram.isMoving()) << "a joint at rest moves no ram";

    // The whole machine turning is no joint motion.
    carrier.setLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    engine.runFrame(kStep);
    EXPECT_FALSE(ram.isMoving());
    EXPECT_NEAR(glm::length(rodEnd() - eye.position()), 0.0f, 1e-4f);
}

// A crane: a jib on a pin 4 m up, its hook at the tip, the magnet 1.5 m down the cable.
TEST(HoistTest, TheMagnetHangsPlumbAndSitsDownOnTheGroundWhenTheJibIsLowered) {
    Engine engine;
    GameObject& crane = engine.createObject("Crane");
    crane.addComponent<VehicleController>();
    crane.setPosition({0, 0, 0});
    GameObject& jib = engine.createObject("Jib", &crane);
    jib.setLocalPosition({0, 4, 0});
    GameObject& hook = engine.createObject("Hook", &jib);
    hook.setLocalPosition({0, 0, 3});
    GameObject& cable = engine.createObject("Cable", &hook);
    cable.setLocalScale({0.05f, 0.75f, 0.05f});
    GameObject& holder = engine.createObject("Holder", &hook);
    holder.setLocalPosition({0, -1.5f, 0});
    auto& hoist = hook.addComponent<Hoist>();
    hoist.holder = &holder;
    hoist.cable = &cable;
    hoist.clearance = 0.5f;
    engine.runFrame(kStep);
    EXPECT_NEAR(hoist.paidOut(), 1.5f, 1e-5f) << "level jib: the authored cable";
    EXPECT_NEAR(holder.position().y, 2.5f, 1e-4f);

    struct Case {
        float jibDegrees;  // positive x tips the jib's tip down
        float yawDegrees;  // the machine's heading
        float holderY;     // expected height of the holder
    };
    // At 30 degrees the tip is 1.5 m lower and the whole cable still hangs free; at 60 the
    // tip is at 1.4 m and the holder rests at the clearance on a shortened cable.
    for (const Case& c : {Case{30, 0, 1.0f}, Case{-30, 90, 4.0f}, Case{60, 45, 0.5f}}) {
        SCOPED_TRACE(c.jibDegrees);
        jib.setLocalRotation(glm::angleAxis(glm::radians(c.jibDegrees), glm::vec3(1, 0, 0)));
        crane.setRotation(glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0)));
        engine.runFrame(kStep);
        // Plumb below the tip, heading with the machine.
        EXPECT_NEAR(holder.position().x, hook.position().x, 1e-4f);
        EXPECT_NEAR(holder.position().z, hook.position().z, 1e-4f);
        EXPECT_NEAR(holder.position().y, c.holderY, 1e-3f);
        const glm::vec3 ahead = hook.forward();
        EXPECT_NEAR(std::atan2(ahead.x, ahead.z), glm::radians(c.yawDegrees), 1e-4f);
        // The cable spans pin to holder.
        EXPECT_NEAR(cable.transformPoint({0, 1, 0}).y, hook.position().y, 1e-4f);
        EXPECT_NEAR(cable.transformPoint({0, -1, 0}).y, holder.position().y, 1e-4f);
    }
}

}  // namespace
}  // namespace digsite
