/*
 * Plays the parking level in a small code-built scene and checks what Level3Parking does to the
 * van, the worker, the cameras and the pipe. build() creates the objects, gives both markers the
 * same references and calls start(), so it must run before a test uses the fixture's pointers. The
 * tests then cause trigger entries with touch(), or press the hammer by calling Work(), and step
 * time with seconds(). Delays are bracketed: one check falls about a tenth of a second before the
 * expected moment and another as much after it.
 */
#include <string>

#include <gtest/gtest.h>

#include "level/Faderr.h"
#include "missions/parking/Level3Parking.h"
#include "missions/pipes/touch_scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/services/animator.h"

namespace digsite::testing {
namespace {

// The van level with two Level3Parking markers sharing their fields: the van's parking place
// and the hammer spot (with its two lit children).
class VanLevel : public TouchScene {
protected:
    void build() {
        // Depth 2 gives Van > Part1 > Body. Body carries the "Van" tag and the collider, while the
        // rigidbody and vehicle controller sit on Van, so the script has to get from the part that
        // touched up to the machine.
        van = &machineWithBody("Van", "Van", 2);
        van->getComponent<VehicleController>()->canControl = true;
        worker = &body("Worker", "Player");
        // A pose unlike the waiting place, turned by 45 degrees, so the start test can tell a real
        // move from a default left alone.
        worker->setLocalPosition({1, 1, 1});
        worker->setLocalEulerAngles({0, 45, 0});
        worker->setActive(false);
        hammerWorker = &object("HammerWorker", false);
        hammerWorker->addComponent<Animator>();
        pipe = &object("Pipe");
        pipe->addComponent<Rigidbody>().isKinematic = true;
        faderObject = &object("Fader");
        faderObject->addComponent<Animator>();
        addScript<Faderr>(*faderObject);
        newPipe = &body("VanPipe");
        // Off at first, so that the timeline can be seen to turn it on.
        newPipe->getComponent<BoxCollider>()->setEnabled(false);
        popupObject = &instructionPopup();
        vanSpot = &marker("VanSpot");
        vanSpot->setLocalPosition({30, 0, 12});
        vanSpot->setLocalEulerAngles({0, 180, 0});
        hammerSpot = &marker("HammerSpot");
        // Ring and Arrow become children 0 and 1 of the hammer spot, with renderers of their own;
        // the hammer test reads them by those indexes.
        marker("Ring", "Untagged", hammerSpot);
        marker("Arrow", "Untagged", hammerSpot);

        GameObject& vanCam = object("VanCam");
        GameObject& workerCam = object("WorkerCam", false);
        GameObject& indicator = object("WorkerIndicator", false);
        GameObject& animCam = object("AnimCam", false);
        GameObject& button = object("HammerBtn", false);
        GameObject& water = object("Water", false);
        GameObject& lDoor = object("LDoor");
        GameObject& rDoor = object("RDoor");
        GameObject& vehicleCtrls = object("VehicleCtrls");
        GameObject& workerCtrls = object("WorkerCtrls", false);
        // Both scripts get identical references, so a difference in what they do cannot come from
        // the wiring.
        for (GameObject* spot : {vanSpot, hammerSpot}) {
            auto& s = addScript<Level3Parking>(*spot);
            s.VanCam = &vanCam;
            s.Worker = worker;
            s.WorkerCam = &workerCam;
            s.WorkerIndicator = &indicator;
            s.AnimCam = &animCam;
            s.HammerWorker = hammerWorker;
            s.Pipe = pipe;
            s.HammerBtn = &button;
            s.Water = &water;
            s.fader = faderObject;
            s.LDoor = &lDoor;
            s.RDoor = &rDoor;
            s.VanPipe = newPipe;
            s.RuntimeInstr = popupObject;
            s.VehicleCtrls = &vehicleCtrls;
            s.WorkerCtrls = &workerCtrls;
        }
        hammer = hammerSpot->getComponent<Level3Parking>();
        start();
    }
    // The result of find is dereferenced unchecked, so pass only names that build() has created.
    bool on(const char* name) const { return root.find(name)->isActive(); }
    // A running total, not a count per press: after the third press it is 3.
    int strikes() { return calls("animator.trigger Game/HammerWorker HitHammer"); }
    int bursts() { return calls("animator.trigger Game/HammerWorker FlyBack"); }
    bool kinematic() const { return pipe->getComponent<Rigidbody>()->isKinematic; }

    GameObject *van, *worker, *hammerWorker, *pipe, *faderObject, *newPipe, *popupObject;
    GameObject *vanSpot, *hammerSpot;
    Level3Parking* hammer;
};

TEST_F(VanLevel, StartPutsTheWorkerAtHisWaitingPlace) {
    build();
    expectPose(*worker, {141.0726f, -2.52736f, 60.12688f}, {0, 0, 0});
    EXPECT_FALSE(worker->isActive());
}

TEST_F(VanLevel, VanParksAndTheWorkerGetsOutTwoSecondsLater) {
    build();
    // triggerBody follows first children down to Body. The Van object has no collider of its own,
    // and touch() would fail its assertion on it.
    touch(*vanSpot, triggerBody(*van));
    EXPECT_FALSE(on("VehicleCtrls"));
    EXPECT_FALSE(rendererOn(*vanSpot));
    EXPECT_FALSE(volumeOn(*vanSpot));
    EXPECT_FALSE(van->getComponent<VehicleController>()->canControl);
    EXPECT_EQ(van->getComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
    expectPose(*van, {30, 0, 12}, {0, 180, 0});

    seconds(1.9f);
    EXPECT_TRUE(on("VanCam"));
    EXPECT_FALSE(on("Worker"));
    seconds(0.2f);
    EXPECT_FALSE(on("VanCam"));
    for (const char* name : {"WorkerCam", "Worker", "WorkerIndicator", "WorkerCtrls"})
        EXPECT_TRUE(on(name)) << name;
    EXPECT_TRUE(errors().empty());
}

// The worker reaches the hammer spot though the van never parked: the hammer task starts.
TEST_F(VanLevel, HammerSpotStartsTheHammerTaskWhateverTheVanDid) {
    build();
    // touch() drops an entry when either object is inactive, and build() leaves the worker
    // inactive; without this line the task would not start.
    worker->setActive(true);
    // Switched on by hand because the van's steps, which do it otherwise, have not run. Left off,
    // the later check that it is off would prove nothing.
    root.find("WorkerCam")->setActive(true);
    touch(*hammerSpot, *worker);
    EXPECT_FALSE(volumeOn(*hammerSpot));
    EXPECT_FALSE(rendererOn(*hammerSpot->child(0)));
    EXPECT_FALSE(rendererOn(*hammerSpot->child(1)));
    EXPECT_TRUE(rendererOn(*hammerSpot));
    EXPECT_FALSE(on("Worker"));
    EXPECT_TRUE(on("HammerWorker"));
    EXPECT_FALSE(on("WorkerCam"));
    EXPECT_TRUE(on("AnimCam"));
    EXPECT_TRUE(on("HammerBtn"));
    EXPECT_TRUE(on("VehicleCtrls"));  // the van's steps are not the hammer spot's
    EXPECT_TRUE(errors().empty());
}

// Presses one to three hammer; the fourth breaks the pipe open. From there: 2 s, the fade;
// 2 s, the worker on foot is back; 3 s, the instruction and the new pipe's volume; 3 s, the
// doors swing open over 1 s.
TEST_F(VanLevel, FourthPressBurstsThePipeAndRunsTheTimelineToTheDoors) {
    build();
    worker->setActive(true);
    touch(*hammerSpot, *worker);
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        hammer->Work();
        EXPECT_EQ(strikes(), press);
        EXPECT_EQ(hammer->hitcounter, press);
        EXPECT_EQ(bursts(), 0);
        EXPECT_TRUE(kinematic());
        EXPECT_TRUE(on("HammerBtn"));
        EXPECT_FALSE(on("Water"));
    }
    // The fourth press takes the other path: the strike count stays at 3, FlyBack fires once, and
    // the pipe's body stops being kinematic, so physics can move it.
    hammer->Work();
    EXPECT_EQ(strikes(), 3);
    EXPECT_EQ(bursts(), 1);
    EXPECT_FALSE(kinematic());
    EXPECT_FALSE(on("HammerBtn"));
    EXPECT_TRUE(on("Water"));

    const std::string fade = "animator.bool Game/Fader FadeIN true";
    // Time counts from the fourth press, and the notes beside the steps are running totals, for
    // example 1.9 + 0.2 = 2.1.
    seconds(1.9f);
    EXPECT_EQ(calls(fade), 0);
    seconds(0.2f);  // 2.1
    EXPECT_EQ(calls(fade), 1);
    seconds(1.8f);  // 3.9
    EXPECT_TRUE(on("HammerWorker"));
    EXPECT_FALSE(on("Worker"));
    seconds(0.2f);  // 4.1
    EXPECT_FALSE(on("HammerWorker"));
    EXPECT_FALSE(on("AnimCam"));
    EXPECT_TRUE(on("WorkerCam"));
    EXPECT_TRUE(on("Worker"));
    seconds(2.8f);  // 6.9
    EXPECT_FALSE(popupShown(*popupObject));
    EXPECT_FALSE(volumeOn(*newPipe));
    seconds(0.2f);  // 7.1
    EXPECT_TRUE(popupShown(*popupObject));
    EXPECT_EQ(popupText(*popupObject), "Take the pipe from van");
    EXPECT_TRUE(volumeOn(*newPipe));
    GameObject& lDoor = *root.find("LDoor");
    GameObject& rDoor = *root.find("RDoor");
    seconds(2.8f);  // 9.9
    EXPECT_TRUE(atRotation(lDoor, {0, 0, 0}));
    EXPECT_TRUE(atRotation(rDoor, {0, 0, 0}));
    // The swing runs from about 10 s to 11 s, so at 10.4 it is still under way; a door that
    // snapped straight to 85 degrees would fail here.
    seconds(0.5f);  // 10.4
    EXPECT_FALSE(atRotation(lDoor, {0, 85, 0}));
    seconds(0.7f);  // 11.1
    EXPECT_TRUE(atRotation(lDoor, {0, 85, 0}));
    EXPECT_TRUE(atRotation(rDoor, {0, -85, 0}));
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace digsite::testing
