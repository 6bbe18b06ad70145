/*
 * Steps small scenes through an engine backed by a Bullet world and compares what comes out:
 * trigger hooks written as strings into a shared trace, poses, log lines and journal calls. The
 * Physics fixture holds the engine and hands out objects, boxes, bodies and Toucher listeners;
 * Driving adds a heavy machine with a vehicle controller. Tests typically place colliders, step,
 * change something, step again and compare the whole trace, so the order of events counts as much
 * as their presence. Within a pair reported by the world, the collider that joined it earlier
 * reports first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_events.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/walker_controller.h"
#include "recorder.h"

namespace digsite::testing {
namespace {

constexpr float kStep = 0.02f;  // a frame of exactly one fixed step

// Writes "Enter:Self<Other" / "Exit:Self<Other" for every trigger hook it receives.
class Toucher final : public Component {
    DIGSITE_COMPONENT(Toucher)
public:
    explicit Toucher(Trace& trace) : trace_(trace) {}
    // Runs after the line is already in the trace, so a test can change the scene while a delivery
    // is still under way.
    std::function<void()> onEnter;

    void OnTriggerEnter(Collider& other) override {
        trace_.push_back("Enter:" + gameObject().name() + "<" + other.gameObject().name());
        if (onEnter) onEnter();
    }
    void OnTriggerExit(Collider& other) override {
        trace_.push_back("Exit:" + gameObject().name() + "<" + other.gameObject().name());
    }

private:
    Trace& trace_;
};

enum class Kind { Static, Kinematic, Dynamic };

class Physics : public ::testing::Test {
protected:
    Physics() {
        auto owned = std::make_unique<BulletWorld>(engine);
        // The raw pointer has to be taken before the move, because owned is null afterwards. From
        // then on the engine owns the world and this pointer only observes it.
        world = owned.get();
        engine.setPhysics(std::move(owned));
    }

    // One frame is 0.02 s of simulated time, so step(50) is one second and step(150) is three.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.runFrame(kStep);
    }
    // The position is in world space even when there is a parent: the shell placed at y = 5.25
    // under a pipe at y = 5 sits 0.25 above it.
    GameObject& object(const std::string& name, glm::vec3 position, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent);
        o.setPosition(position);
        return o;
    }
    BoxCollider& box(GameObject& o, glm::vec3 size, bool trigger = false) {
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return c;
    }
    // Static means having no Rigidbody at all, so callers skip this call for Kind::Static; passing
    // it would add a non-kinematic body, the same as Dynamic.
    Rigidbody& body(GameObject& o, Kind kind) {
        auto& b = o.addComponent<Rigidbody>();
        b.setKinematic(kind == Kind::Kinematic);
        return b;
    }
    Toucher& touch(GameObject& o) { return o.addComponent<Toucher>(trace); }

    Engine engine;
    BulletWorld* world = nullptr;
    Trace trace;
};

TEST_F(Physics, MoverEntersOnceLeavesOnceAndCrossingExitsBeforeItEnters) {
    GameObject& a = object("A", {0, 0, 0});
    box(a, {1, 1, 1}, true);
    touch(a);
    GameObject& b = object("B", {1.5f, 0, 0});
    box(b, {1, 1, 1}, true);
    touch(b);
    GameObject& mover = object("Mover", {-5, 0, 0});
    body(mover, Kind::Kinematic);
    box(mover, {0.5f, 0.5f, 0.5f});
    touch(mover);
    step();
    EXPECT_TRUE(trace.empty());

    mover.setPosition({0, 0, 0});
    step(3);  // stays inside: still one enter
    EXPECT_EQ(trace, (Trace{"Enter:A<Mover", "Enter:Mover<A"}));
    trace.clear();

    mover.setPosition({1.5f, 0, 0});  // from A straight into B within one step
    step();
    EXPECT_EQ(trace, (Trace{"Exit:A<Mover", "Exit:Mover<A", "Enter:B<Mover", "Enter:Mover<B"}));
    trace.clear();

    mover.setPosition({5, 0, 0});
    step();
    EXPECT_EQ(trace, (Trace{"Exit:B<Mover", "Exit:Mover<B"}));
}

// An event needs two things at once: a trigger on either side and a Rigidbody on either side. The
// first two rows have a trigger but no body, the last has a body but no trigger. Only the still
// object carries a Toucher, so a firing case leaves one line and a silent case none.
TEST_F(Physics, EventsNeedATriggerAndABodyOnAtLeastOneSide) {
    struct Case {
        const char* name;
        Kind still, moving;
        bool stillTrigger, movingTrigger;
        bool fires;
    };
    const Case cases[] = {
        {"static trigger, static solid", Kind::Static, Kind::Static, true, false, false},
        {"two static triggers", Kind::Static, Kind::Static, true, true, false},
        {"kinematic solid into static trigger", Kind::Static, Kind::Kinematic, true, false, true},
        {"kinematic trigger into static solid", Kind::Static, Kind::Kinematic, false, true, true},
        {"dynamic trigger into kinematic solid", Kind::Kinematic, Kind::Dynamic, false, true, true},
        {"kinematic solid into static solid", Kind::Static, Kind::Kinematic, false, false, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 20;  // each case in its own place
        GameObject& still = object("Still", {x, 3, 0});
        // Gravity is off because the boxes hang at y = 3; a dynamic one would otherwise drop out
        // of reach while the frames run.
        if (c.still != Kind::Static) body(still, c.still).setUseGravity(false);
        box(still, {1, 1, 1}, c.stillTrigger);
        GameObject& moving = object("Moving", {x + 5, 3, 0});
        if (c.moving != Kind::Static) body(moving, c.moving).setUseGravity(false);
        box(moving, {1, 1, 1}, c.movingTrigger);
        touch(still);
        // This step runs while the boxes are 4 units apart, so an enter can only come from the
        // move that follows. At x + 0.5 the two unit boxes then share half their width.
        step();
        moving.setPosition({x + 0.5f, 3, 0});  // a script moves it in, whatever its kind
        step(2);
        EXPECT_EQ(trace, c.fires ? Trace{"Enter:Still<Moving"} : Trace{});
        trace.clear();
        moving.setActive(false);
    }
}

// The sensor has no Rigidbody of its own and so belongs to its parent's body. Its unit box lies
// wholly inside the machine's 2 x 1 x 2 box, an overlap that would fire at once between separate
// bodies. The later move checks that a changed pose does not bring the pair up either.
TEST_F(Physics, CollidersOfOneBodyNeverTriggerEachOther) {
    GameObject& machine = object("Machine", {0, 3, 0});
    body(machine, Kind::Kinematic);
    box(machine, {2, 1, 2});
    GameObject& sensor = object("Sensor", {0, 3, 0}, &machine);
    box(sensor, {1, 1, 1}, true);
    touch(machine);
    touch(sensor);
    step(2);
    machine.setPosition({3, 3, 0});
    step(2);
    EXPECT_TRUE(trace.empty());
}

TEST_F(Physics, KinematicChildSwungByItsParentEntersAStaticTrigger) {
    GameObject& arm = object("Arm", {0, 0, 0});
    body(arm, Kind::Kinematic);
    touch(arm);
    GameObject& bucket = object("Bucket", {3, 0, 0}, &arm);
    box(bucket, {1, 1, 1});
    touch(bucket);
    GameObject& marker = object("Marker", {0, 0, -3});
    box(marker, {1, 1, 1}, true);
    touch(marker);
    step();
    EXPECT_TRUE(trace.empty());

    // The bucket circles at radius 3 and ends exactly on the marker. At 60 degrees its nearest
    // corner is still at x = 0.82, clear of the marker's edge at 0.5; at 70 degrees it reaches
    // 0.38 and they overlap. The remaining steps stay inside, so one enter is expected for the
    // whole swing.
    for (int degrees = 10; degrees <= 90; degrees += 10) {  // +90 about y takes +x to -z
        arm.setLocalEulerAngles({0, float(degrees), 0});
        step();
    }
    // The body's own object hears what its part touched.
    EXPECT_EQ(trace, (Trace{"Enter:Bucket<Marker", "Enter:Arm<Marker", "Enter:Marker<Bucket"}));
}

TEST_F(Physics, LeavingWithoutExitAndComingBackInsideEntersAgain) {
    // Both ways share one signature so the same steps can test either; each lambda ignores the
    // argument it has no use for.
    const std::function<void(GameObject&, BoxCollider&, bool)> ways[] = {
        [](GameObject&, BoxCollider& c, bool on) { c.setEnabled(on); },
        [](GameObject& o, BoxCollider&, bool on) { o.setActive(on); },
    };
    float x = 0;
    for (const auto& setLive : ways) {
        // x doubles as the pass marker: 0 in the first pass, 20 in the second, which also keeps
        // the second pair away from the first mover, still sitting in its own marker.
        SCOPED_TRACE(x == 0 ? "collider disabled" : "object deactivated");
        GameObject& marker = object("Marker", {x, 0, 0});
        box(marker, {4, 4, 4}, true);
        touch(marker);
        GameObject& mover = object("Mover", {x, 0, 0});
        body(mover, Kind::Kinematic);
        BoxCollider& collider = box(mover, {1, 1, 1});
        step();
        EXPECT_EQ(trace, (Trace{"Enter:Marker<Mover"}));
        trace.clear();

        setLive(mover, collider, false);
        step(3);
        EXPECT_TRUE(trace.empty()) << "leaving sends no exit";
        setLive(mover, collider, true);
        step();
        EXPECT_EQ(trace, (Trace{"Enter:Marker<Mover"}));
        trace.clear();
        x += 20;
    }
}

// The crate stays at x 2.5 to 3.5 and only the zone changes. Size 8 makes it reach from -4 to 4,
// which takes the crate in; scale 0.25 shrinks that to -1 to 1, which lets it go; centre -10
// shifts it to -14 to -6. Each change is made through a setter on a live object and has to show
// after a single step.
TEST_F(Physics, LiveSettersReachTheWorld) {
    GameObject& zone = object("Zone", {0, 0, 0});
    BoxCollider& trigger = box(zone, {1, 1, 1}, true);
    touch(zone);
    GameObject& crate = object("Crate", {3, 0, 0});
    body(crate, Kind::Kinematic);
    box(crate, {1, 1, 1});
    touch(crate);
    // Clears the trace first and returns a copy, so each expectation sees the events of its own
    // change and nothing from the one before. The calls build on each other and cannot be
    // reordered.
    const auto after = [&](const std::function<void()>& change) {
        trace.clear();
        change();
        step();
        return trace;
    };
    const Trace enter{"Enter:Zone<Crate", "Enter:Crate<Zone"};
    const Trace exit{"Exit:Zone<Crate", "Exit:Crate<Zone"};
    EXPECT_EQ(after([&] { trigger.setSize({8, 1, 1}); }), enter);
    EXPECT_EQ(after([&] { zone.setLocalScale({0.25f, 1, 1}); }), exit);
    EXPECT_EQ(after([&] { zone.setLocalScale({1, 1, 1}); }), enter);
    EXPECT_EQ(after([&] { trigger.setTrigger(false); }), Trace{}) << "two solids: it left silently";
    // Back as a trigger it joins as a new collider, after the crate in event order.
    EXPECT_EQ(after([&] { trigger.setTrigger(true); }),
              (Trace{"Enter:Crate<Zone", "Enter:Zone<Crate"}));
    EXPECT_EQ(after([&] {
                  trigger.setCenter({-10, 0, 0});
              }),
              (Trace{"Exit:Crate<Zone", "Exit:Zone<Crate"}));
}

TEST_F(Physics, ScriptMovesCarryCollidersTeleportsAndReparentingIncluded) {
    GameObject& marker = object("Marker", {10, 0.5f, 0});
    box(marker, {1, 1, 1}, true);
    touch(marker);
    GameObject& crate = object("Crate", {0, 0.5f, 0});
    body(crate, Kind::Dynamic);
    box(crate, {1, 1, 1});
    step(150);  // the crate comes to rest and sleeps
    marker.setPosition({0, 0.5f, 0});
    step();
    EXPECT_EQ(trace, (Trace{"Enter:Marker<Crate"}))
        << "a static trigger teleported onto a resting body";
    trace.clear();

    GameObject& gate = object("Gate", {-10, 3, 10});
    box(gate, {2, 2, 2}, true);
    touch(gate);
    GameObject& carrier = object("Carrier", {-10, 3, 0});
    body(carrier, Kind::Kinematic);
    touch(carrier);
    GameObject& load = object("Load", {-10, 3, 4});
    box(load, {1, 1, 1});
    touch(load);
    // The load must keep its world position when it gets its parent, since the distances below
    // count on it staying 4 ahead of the carrier.
    load.setParent(&carrier);  // a static box picked up: from now on it rides on the carrier
    step();
    // The gate begins at z = 9 and the load's front face is at carrier z + 4.5. At i = 4 it is at
    // 8.5, still outside; at i = 5 it is at 9.5 and enters; at i = 6 it is still inside. The
    // carrier has no collider, yet hears the gate because the load now counts as part of its body.
    for (int i = 1; i <= 6; ++i) {
        carrier.setPosition({-10, 3, float(i)});
        step();
    }
    EXPECT_EQ(trace, (Trace{"Enter:Gate<Load", "Enter:Load<Gate", "Enter:Carrier<Gate"}));
}

// The poses are compared for exact equality, so even a tiny drift over the 100 frames fails. One
// body hangs in the air to test gravity, the other stands on the ground with throttle and steering
// held to test driving forces.
TEST_F(Physics, FrozenBodiesStayPutUnderThrottleAndGravityUntilReleased) {
    using enum RigidbodyConstraints;
    GameObject& floating = object("Floating", {0, 3, 0});
    body(floating, Kind::Dynamic).setConstraints(FreezeAll);
    box(floating, {1, 1, 1});
    GameObject& machine = object("Machine", {4, 0.5f, 0});
    Rigidbody& machineBody = body(machine, Kind::Dynamic);
    machineBody.setConstraints(FreezeAll);
    box(machine, {2, 1, 3});
    auto& vehicle = machine.addComponent<VehicleController>();
    vehicle.setCanControl(true);
    vehicle.setEngineRunning(true);
    engine.input().setAxis("Vertical", 1);
    engine.input().setAxis("Horizontal", 1);
    step(100);
    EXPECT_TRUE(machineBody.isGrounded()) << "on the ground, so the throttle is really applied";
    EXPECT_EQ(floating.position(), glm::vec3(0, 3, 0));
    EXPECT_EQ(machine.position(), glm::vec3(4, 0.5f, 0));
    EXPECT_EQ(machine.rotation(), glm::quat(1, 0, 0, 0));

    // The new value replaces FreezeAll instead of adding to it, which frees all three positions
    // and the turn about y. Both axes are still held from above, so the machine starts to move
    // without further input.
    machineBody.setConstraints(FreezeRotationX | FreezeRotationZ);
    step(50);
    EXPECT_GT(machine.position().z, 0.5f) << "released, it drives";
}

TEST_F(Physics, KinematicPipeMadeDynamicFallsToTheGroundWithItsChildCollider) {
    GameObject& pipe = object("Pipe", {0, 5, 0});
    Rigidbody& rb = body(pipe, Kind::Kinematic);
    GameObject& shell =
        object("Shell", {0, 5.25f, 0}, &pipe);  // the box spans 0..0.5 above the pipe
    // The box is 0.5 high around y = 5.25, so its underside is level with the pipe's own origin.
    // That is why the pipe should come to rest at y = 0 and the shell at 0.25. The collider sits
    // on a child, so the fall also shows that the child's offset is kept in the dynamic body.
    box(shell, {3, 0.5f, 0.5f});
    step(50);
    EXPECT_EQ(pipe.position(), glm::vec3(0, 5, 0));

    rb.setKinematic(false);
    step(150);
    EXPECT_NEAR(pipe.position().y, 0.0f, 0.02f);
    EXPECT_NEAR(shell.position().y, 0.25f, 0.02f);
    EXPECT_NEAR(pipe.up().y, 1.0f, 1e-3f) << "it lands flat";
}

TEST_F(Physics, NonPositiveMassIsRefusedWithAWarning) {
    GameObject& crate = engine.createDetached("Crate");
    crate.setPosition({0, 3, 0});
    crate.addComponent<Rigidbody>().mass = 0;  // as a content file would write it
    crate.addComponent<BoxCollider>();
    // The mass was written straight into the field while the crate was detached, so no setter has
    // seen it. The check and its warning belong to going live, which is why the log is read right
    // after this call.
    engine.attach(crate);
    EXPECT_TRUE(engine.log().contains(
        "WARNING Rigidbody on Crate: mass 0 is outside 0.001 to 1000000 kg; using 0.001"));
    step(100);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f) << "still a body that falls";
}

// A body whose state stops being finite (here a script's NaN velocity or move) leaves the
// world at its last pose with one ERROR naming it; the crate it rests on, and the world,
// go on with numbers.
TEST_F(Physics, ABodyThatStopsBeingFiniteIsFrozenAndSpreadsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // Brings one non-finite value into the upper crate, by velocity, spin or position.
        std::function<void(GameObject&, Rigidbody&)> spoil;
    };
    const Case cases[] = {
        {"NaN velocity",
         [&](GameObject&, Rigidbody& rb) {
             rb.setVelocity({nan, 0, 0});
         }},
        {"infinite spin",
         [&](GameObject&, Rigidbody& rb) {
             rb.setAngularVelocity({0, inf, 0});
         }},
        {"NaN move",
         [&](GameObject& o, Rigidbody&) {
             o.setPosition({0, nan, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine, because the log is counted below: a line left by an
        // earlier case would break both the count and the total.
        Engine fresh;
        fresh.setPhysics(std::make_unique<BulletWorld>(fresh));
        GameObject& below = fresh.createObject("Below");
        below.setPosition({0, 0.5f, 0});
        below.addComponent<Rigidbody>();
        below.addComponent<BoxCollider>();
        GameObject& above = fresh.createObject("Above");
        above.setPosition({0, 1.5f, 0});
        Rigidbody& rb = above.addComponent<Rigidbody>();
        above.addComponent<BoxCollider>();
        for (int i = 0; i < 30; ++i) fresh.runFrame(kStep);
        const glm::vec3 rested = above.position();

        c.spoil(above, rb);
        // Thirty more frames give the fault time to spread or to be reported again. One matching
        // line, and one line in the whole log, means the body is reported once and not on every
        // frame.
        for (int i = 0; i < 30; ++i) fresh.runFrame(kStep);
        EXPECT_EQ(fresh.log().count("ERROR physics: the body of Above is no longer finite before "
                                    "the step; frozen where it last was"),
                  1);
        EXPECT_EQ(fresh.log().lines().size(), 1u);
        // A NaN left in the position would fail here too, since a NaN distance is not within any
        // tolerance. For the bad move this shows that the object is put back at its last good
        // pose.
        EXPECT_NEAR(glm::distance(above.position(), rested), 0.0f, 1e-3f);
        EXPECT_NEAR(below.position().y, 0.5f, 0.02f);
        EXPECT_TRUE(std::isfinite(rb.velocity().x));
    }
}

// A heavy machine: a 2 x 1 x 4 box of 8 t on the ground, kept upright.
class Driving : public Physics {
protected:
    // Freezing x and z rotation stops the machine from tipping, while y stays free so that it can
    // steer.
    Driving() {
        using enum RigidbodyConstraints;
        machineBody.setMass(8000);
        machineBody.setConstraints(FreezeRotationX | FreezeRotationZ);
        box(machine, {2, 1, 4});
        touch(machine);
    }
    // These initializers run after the Physics constructor, so the engine and its world already
    // exist, and before the body of this constructor, which uses them. Their order matters: the
    // body and the vehicle are both added to machine, which must be bound first.
    GameObject& machine = object("Machine", {0, 0.5f, 0});
    Rigidbody& machineBody = body(machine, Kind::Dynamic);
    VehicleController& vehicle = machine.addComponent<VehicleController>();
};

TEST_F(Driving, DrivesOnlyWithInputOnThenStopsAndStaysParked) {
    step(10);
    engine.input().setAxis("Vertical", 1);
    step(50);
    EXPECT_NEAR(machine.position().z, 0.0f, 1e-3f) << "input off: the throttle does nothing";

    vehicle.setCanControl(true);
    step(100);
    EXPECT_GT(machine.position().z, 3.0f);
    EXPECT_NEAR(machine.position().x, 0.0f, 1e-3f);
    EXPECT_TRUE(vehicle.engineRunning) << "the first throttle started the engine";
    // Three more seconds, five under throttle in all, are enough to reach top speed and hold it
    // within 0.05.
    step(150);
    EXPECT_NEAR(vehicle.speed(), vehicle.topSpeed, 0.05f);

    engine.input().setAxis("Horizontal", 1);
    step(50);
    EXPECT_GT(machine.position().x, 0.5f) << "steering right turns towards +x";
    EXPECT_NEAR(machine.position().y, 0.5f, 0.02f);
    engine.input().setAxis("Horizontal", 0);

    // Called twice on purpose for the journal check at the end: switching off what is already off
    // is still recorded, so the journal lists calls, not changes.
    vehicle.setCanControl(false);
    vehicle.setCanControl(false);
    // The vertical axis is still at 1 here, so the machine stops because control is off, not
    // because the throttle was released.
    step(75);
    EXPECT_EQ(vehicle.speed(), 0.0f);
    const glm::vec3 parked = machine.position();
    step(250);
    EXPECT_EQ(machine.position().x, parked.x) << "a parked machine does not creep";
    EXPECT_EQ(machine.position().z, parked.z);
    EXPECT_NEAR(machine.position().y, parked.y, 1e-3f);
    EXPECT_EQ(engine.journal().calls(),
              (std::vector<std::string>{"vehicle.input Machine true", "vehicle.input Machine false",
                                        "vehicle.input Machine false"}));
}

// The machine is 4 long, so its front is 2 ahead of its centre. It touches the pad, z 9 to 11,
// while its centre is between 7 and 13, and the gate, z 19.5 to 20.5, between 17.5 and 22.5. The
// pad is therefore left before the gate is entered, and the eight events have one possible order.
TEST_F(Driving, ThroughTriggerMarkersItKeepsItsHeightAndEntersEachOnce) {
    GameObject& pad = object("Pad", {0, 0.05f, 10});  // a flat marker to drive over
    box(pad, {4, 0.1f, 2}, true);
    touch(pad);
    GameObject& gate = object("Gate", {0, 1, 20});  // an upright one to drive into
    box(gate, {4, 2, 1}, true);
    touch(gate);
    vehicle.setCanControl(true);
    engine.input().setAxis("Vertical", 1);
    float lowest = 1e9f, highest = -1e9f;
    // The frame limit ends the loop after 20 simulated seconds if the machine gets stuck; the
    // check on z then fails instead of the test hanging.
    for (int i = 0; i < 1000 && machine.position().z < 30; ++i) {
        step();
        lowest = std::min(lowest, machine.position().y);
        highest = std::max(highest, machine.position().y);
    }
    EXPECT_GT(machine.position().z, 30.0f);
    EXPECT_NEAR(lowest, 0.5f, 0.01f);
    EXPECT_NEAR(highest, 0.5f, 0.01f);
    EXPECT_EQ(trace, (Trace{"Enter:Machine<Pad", "Enter:Pad<Machine", "Exit:Machine<Pad",
                            "Exit:Pad<Machine", "Enter:Machine<Gate", "Enter:Gate<Machine",
                            "Exit:Machine<Gate", "Exit:Gate<Machine"}));
}

// The worker is 0.5 deep, so against the wall at z = 5 its centre stops at 4.75. The marker ends
// at z = 3 and is wholly behind it by then, which accounts for the exit.
TEST_F(Physics, WorkerWalksIntoTriggersAndIsStoppedByBuildings) {
    GameObject& marker = object("Marker", {0, 0.05f, 2.5f});
    box(marker, {2, 0.1f, 1}, true);
    touch(marker);
    GameObject& building = object("Building", {0, 2, 6});  // its front wall stands at z = 5
    box(building, {6, 4, 2});
    GameObject& worker = object("Worker", {0, 0.9f, 0});
    box(worker, {0.5f, 1.8f, 0.5f});
    worker.addComponent<WalkerController>();
    ASSERT_NE(worker.getComponent<Rigidbody>(), nullptr) << "the walker brings its own body";

    engine.input().setAxis("Vertical", 1);
    step(150);  // 3 s at 3 m/s would be 9 m
    EXPECT_NEAR(worker.position().z, 4.75f, 0.03f);
    EXPECT_NEAR(worker.position().y, 0.9f, 0.02f);
    EXPECT_EQ(trace, (Trace{"Enter:Marker<Worker", "Exit:Marker<Worker"}));

    engine.input().setAxis("Vertical", -1);
    step(20);  // back off the wall, at 1.5 m/s
    EXPECT_NEAR(worker.position().z, 4.15f, 0.03f);
    engine.input().setAxis("Vertical", 0);
    engine.input().setAxis("Horizontal", 1);
    step(30);  // 150 degrees a second for 0.6 s: a quarter turn to the right
    EXPECT_NEAR(worker.forward().x, 1.0f, 0.02f);
    EXPECT_NEAR(worker.position().z, 4.15f, 0.03f) << "turning on the spot";
}

// The whole chain with contacts, pushes, turning and triggers, built as the content loader
// builds a scene (fields written before the tree goes live). Every pose is written exactly.
Trace runDrivingScene() {
    Engine engine;
    engine.setPhysics(std::make_unique<BulletWorld>(engine));
    Trace trace;
    // The level is built detached, so plain field writes are enough: nothing in it is live until
    // attach, after which the world takes the fields as they stand.
    GameObject& level = engine.createDetached("Level");
    for (int i = 0; i < 6; ++i) {
        GameObject& marker = engine.createObject("Marker" + std::to_string(i), &level);
        // The markers cycle through three lanes, 4 apart along z: for i = 4, x is (4 % 3) * 3 - 3
        // = 0 and z is 20.
        marker.setPosition({float(i % 3) * 3 - 3, 0.05f, float(i) * 4 + 4});
        auto& c = marker.addComponent<BoxCollider>();
        c.size = {2, 0.1f, 2};
        c.isTrigger = true;
        marker.addComponent<Toucher>(trace);
    }
    for (int i = 0; i < 3; ++i) {  // crates in the way, pushed aside
        GameObject& crate = engine.createObject("Crate" + std::to_string(i), &level);
        // Each crate starts 1.1 above the one before, and with boxes 1 high that leaves a gap of
        // 0.1. They drop and settle as the run goes, which adds contacts to the comparison.
        crate.setPosition({float(i) - 1, 0.5f + 1.1f * i, 8});
        crate.addComponent<Rigidbody>().mass = 200;
        crate.addComponent<BoxCollider>();
    }
    GameObject& machine = engine.createObject("Machine", &level);
    machine.setPosition({0, 0.5f, 0});
    auto& rb = machine.addComponent<Rigidbody>();
    rb.mass = 8000;
    rb.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    machine.addComponent<BoxCollider>().size = {2, 1, 4};
    auto& vehicle = machine.addComponent<VehicleController>();
    vehicle.canControl = true;
    machine.addComponent<Toucher>(trace);
    engine.attach(level);

    std::vector<GameObject*> watched;
    for (GameObject* o : level.children()) watched.push_back(o);
    char line[160];
    // Throttle for 300 frames, then 100 without it. The steering switches every 60 frames: frame
    // 70 gives 70 / 60 = 1, odd, so 0.6, while frame 130 gives 2, even, so -0.4.
    for (int frame = 0; frame < 400; ++frame) {
        engine.input().setAxis("Vertical", frame < 300 ? 1.0f : 0.0f);
        engine.input().setAxis("Horizontal", (frame / 60) % 2 ? 0.6f : -0.4f);
        engine.runFrame(kStep);
        for (GameObject* o : watched) {
            const glm::vec3 p = o->position();
            const glm::quat q = o->rotation();
            // %a writes a float in hexadecimal without rounding, so a difference in the last bit
            // changes the line. Seven values take at most 119 characters with their spaces,
            // leaving about 40 for the name; a longer name would cut off digits and hide
            // differences.
            std::snprintf(line, sizeof line, "%s %a %a %a %a %a %a %a", o->name().c_str(), p.x, p.y,
                          p.z, q.w, q.x, q.y, q.z);
            trace.push_back(line);
        }
    }
    return trace;
}

// Both runs happen in one process, each with a fresh engine, so state carried over between engines
// would also show up. Ten objects over 400 frames give 4000 pose lines, with the trigger events in
// between at the frame where they occurred.
TEST(PhysicsDeterminism, ARepeatRunGivesTheSameTrace) {
    const Trace first = runDrivingScene();
    const Trace second = runDrivingScene();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_GT(std::count_if(first.begin(), first.end(),
                            [](const std::string& s) { return s.rfind("Enter:", 0) == 0; }),
              2)
        << "the run really crosses markers";
    EXPECT_TRUE(first == second);
}

TEST(TriggerDelivery, WorksWithoutPhysicsAndEndsWhenAColliderGoes) {
    Engine engine;  // no physics world: colliders and bodies simply wait
    Trace trace;
    GameObject& machine = engine.createObject("Machine");
    machine.addComponent<Rigidbody>();
    machine.addComponent<Toucher>(trace);
    GameObject& bucket = engine.createObject("Bucket", &machine);
    auto& bucketBox = bucket.addComponent<BoxCollider>();
    bucket.addComponent<Toucher>(trace);
    GameObject& marker = engine.createObject("Marker");
    auto& markerBox = marker.addComponent<BoxCollider>();
    markerBox.isTrigger = true;
    auto& markerToucher = marker.addComponent<Toucher>(trace);
    engine.runFrame(kStep);

    // Called directly, with no world involved. The first collider's side hears it first, then the
    // second's: the bucket's own object, followed by the machine that holds its body.
    deliverTriggerEnter(markerBox, bucketBox);
    EXPECT_EQ(trace, (Trace{"Enter:Marker<Bucket", "Enter:Bucket<Marker", "Enter:Machine<Marker"}));
    trace.clear();

    // The marker's hook disables the bucket's collider in the middle of the delivery. The collider
    // has to be checked again before its side is told, so neither the bucket nor the machine hears
    // anything.
    markerToucher.onEnter = [&] { bucketBox.setEnabled(false); };
    deliverTriggerEnter(markerBox, bucketBox);
    EXPECT_EQ(trace, (Trace{"Enter:Marker<Bucket"})) << "the bucket's side left meanwhile";

    auto owned = std::make_unique<BulletWorld>(engine);
    // Bound before the move; the world itself stays where it is on the heap, so the reference
    // remains valid once the engine owns it.
    const BulletWorld& world = *owned;
    engine.setPhysics(std::move(owned));
    // The bucket's collider is still disabled from the step above, so the marker's is the only one
    // counted.
    EXPECT_EQ(world.colliderCount(), 1u) << "a world installed later takes in what is live";
}

TEST(RigidbodyConstraintNames, FreezeAllReadsBackAsTheSixInOrder) {
    using enum RigidbodyConstraints;
    EXPECT_EQ(constraintFromName("FreezeAll"), FreezeAll);
    EXPECT_EQ(constraintFromName("FreezeRotationY"), FreezeRotationY);
    EXPECT_EQ(constraintFromName("FreezeEverything"), std::nullopt);
    // The combined value is taken apart into its single flags, positions before rotations and x,
    // y, z within each; FreezeAll itself does not appear as a name.
    EXPECT_EQ(
        constraintNames(FreezeAll),
        (std::vector<std::string_view>{"FreezePositionX", "FreezePositionY", "FreezePositionZ",
                                       "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"}));
    EXPECT_EQ(constraintNames(FreezePositionY | FreezeRotationZ),
              (std::vector<std::string_view>{"FreezePositionY", "FreezeRotationZ"}));
}

}  // namespace
}  // namespace digsite::testing
