/*
 * Drives machines into parking markers and checks where they end up and what is handed over next.
 * The path is the same for the machine markers: touch() brings in the machine's trigger body, the
 * script climbs a fixed number of parents to the object with the vehicle controller, and then the
 * machine is stopped, frozen and, on most markers, placed. Later steps such as arm motions, camera
 * swaps and pours run on scene time, so tests step to just before and just after each deadline.
 * Scripts and their fields are set up before start(), and touches come after it.
 */
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "missions/parking/Lev8Parking.h"
#include "missions/parking/Level3Parking.h"
#include "missions/parking/Level4Parking.h"
#include "missions/parking/MixtureParking.h"
#include "missions/parking/Parking.h"
#include "missions/parking/parkinglevelcomplete.h"
#include "missions/pipes/touch_scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_controller.h"

namespace digsite::testing {
namespace {

// Both helpers read the component straight from the given object and do not test for null, so they
// need the machine's top object, not its trigger body or a part in between.
bool canControl(const GameObject& machine) {
    return machine.getComponent<VehicleController>()->canControl;
}
RigidbodyConstraints constraints(const GameObject& machine) {
    return machine.getComponent<Rigidbody>()->constraints;
}

// ---- the common parking steps: a trigger body at the wrong depth ----

enum class Script { Parking, Level3, Level4, Lev8, Mixture };

struct DepthCase {
    Script script;
    // Used in the generated test name, joined with the tag.
    const char* name;
    const char* tag;
    int depth;  // where the machine's trigger body sits below it
};

class WrongDepth : public TouchScene, public ::testing::WithParamInterface<DepthCase> {
protected:
    // Level3Parking is the one script given objects for its fields here, so an empty Worker or
    // VehicleCtrls cannot be the source of the error the test counts.
    void addTo(Script script, GameObject& m) {
        switch (script) {
            case Script::Parking:
                addScript<Parking>(m);
                break;
            case Script::Level3: {
                auto& van = addScript<Level3Parking>(m);
                van.Worker = &engine.createObject("Worker", &m);
                van.VehicleCtrls = &engine.createObject("VehicleCtrls", &m);
                break;
            }
            case Script::Level4:
                addScript<Level4Parking>(m);
                break;
            case Script::Lev8:
                addScript<Lev8Parking>(m);
                break;
            case Script::Mixture:
                addScript<MixtureParking>(m);
                break;
        }
    }
};

// Too shallow, the search runs out of parents or reaches an object without a vehicle
// controller; too deep, it stops on one of the machine's parts. Either way one ERROR line
// naming the body or the object, the marker already off, the machine untouched.
TEST_P(WrongDepth, IsOneErrorAndNothingElse) {
    const DepthCase& c = GetParam();
    level(1);
    struct Site {
        int depth;
        // machine is null for the site that has a bare trigger body and no vehicle above it.
        GameObject *marker, *machine, *body;
    };
    std::vector<Site> sites;
    // One level too shallow, one too deep, and a body with no machine at all. A script that
    // expects depth 2 is tried with 1, 3 and 0; one that expects 3 with 2, 4 and 0. The expected
    // depths are at least 2, so the three holder names never clash.
    for (int depth : {c.depth - 1, c.depth + 1, 0}) {
        GameObject& holder = object("Holder" + std::to_string(depth));
        GameObject& m = marker("Marker", "Untagged", &holder);
        addTo(c.script, m);
        if (depth == 0) {
            // The bare body hangs directly under the holder, so the climb passes only objects that
            // have no vehicle controller.
            sites.push_back({depth, &m, nullptr, &body("Body", c.tag, &holder)});
            continue;
        }
        GameObject& machine = machineWithBody("Machine", c.tag, depth, &holder);
        // A position other than the origin and input switched on give the machine a state that
        // would visibly change if the script placed or stopped it.
        machine.setLocalPosition({1, 2, 3});
        machine.getComponent<VehicleController>()->canControl = true;
        sites.push_back({depth, &m, &machine, &triggerBody(machine)});
    }
    start();
    // Setup must be free of errors, or the counts below could not be put down to the touches.
    ASSERT_TRUE(errors().empty());

    for (const Site& site : sites) {
        SCOPED_TRACE("body at depth " + std::to_string(site.depth));
        const std::size_t before = errors().size();
        touch(*site.marker, *site.body);
        // Two further frames give a delayed or repeated error the chance to appear before the
        // count is compared.
        frames(2);
        ASSERT_EQ(errors().size(), before + 1);
        const std::string line = errors().back();
        // Which message appears depends on where the climb ended: on an object without a
        // controller, or past the last parent. Both are accepted, because the wrong depths can
        // lead to either.
        EXPECT_TRUE(line.find("carries no VehicleController") != std::string::npos ||
                    line.find(std::to_string(c.depth) + " levels above it") != std::string::npos)
            << line;
        EXPECT_FALSE(rendererOn(*site.marker));
        EXPECT_FALSE(volumeOn(*site.marker));
        if (site.machine) {
            EXPECT_TRUE(canControl(*site.machine));
            EXPECT_EQ(constraints(*site.machine), RigidbodyConstraints::None);
            expectNear(site.machine->localPosition(), {1, 2, 3});
        }
    }
    EXPECT_EQ(journal().count("vehicle.input Game/Holder1/Machine false"), 0);
}

// Parking appears twice because its depth depends on the tag: 3 levels for the excavator, 2 for
// the bulldozer. The tag is added to the test name for the same reason, since "Parking" alone
// would occur twice and names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Scripts, WrongDepth,
    ::testing::Values(DepthCase{Script::Parking, "Parking", "Excavator", 3},
                      DepthCase{Script::Parking, "Parking", "Buldozer", 2},
                      DepthCase{Script::Level3, "Level3Parking", "Van", 2},
                      DepthCase{Script::Level4, "Level4Parking", "Loader", 2},
                      DepthCase{Script::Lev8, "Lev8Parking", "Loader", 2},
                      DepthCase{Script::Mixture, "MixtureParking", "Mixture", 2}),
    [](const auto& info) { return std::string(info.param.name) + info.param.tag; });

// ---- Parking: the excavator's marker ----

class ExcavatorMarker : public TouchScene, public ::testing::WithParamInterface<int> {
protected:
    void build(int levelNumber) {
        level(levelNumber);
        popupObject = &instructionPopup();
        // The trigger body sits 3 levels down, the depth Parking climbs for this tag.
        excavator = &machineWithBody("Excavator", "Excavator", 3);
        excavator->getComponent<VehicleController>()->canControl = true;
        spot = &marker("ExcavatorParking");
        script = &addScript<Parking>(*spot);
        script->RuntimeInstr = popupObject;
        script->Pos = {10, 0, 5};
        script->Rot = {0, 90, 0};
        // Each entry pairs a member pointer with a name and a starting state, and the loop creates
        // the object and stores it in that field. The starting state is the opposite of the one
        // expected after parking; only PlayerSurvivalCollid keeps its state on level 2. The first
        // entry spells out std::tuple so that the element type can be deduced; the braced ones
        // after it convert to that type.
        for (auto [field, name, active] :
             {std::tuple{&Parking::ExcCtrl, "ExcCtrl", true},
              {&Parking::WorkerCtrl, "WorkerCtrl", false},
              {&Parking::VehicleCtrl, "VehicleCtrl", true},
              {&Parking::PlayerSurvivalCollid, "PlayerSurvivalCollid", false},
              {&Parking::Worker, "Worker", false},
              {&Parking::WorkerCam, "WorkerCam", false},
              {&Parking::ExcavCam, "ExcavCam", true},
              {&Parking::WorkerIndicator, "WorkerIndicator", false}})
            script->*field = &object(name, active);
        start();
    }
    // Looks the object up by name and reads it without a null check, so the name must match one
    // created in build().
    bool on(const char* name) { return root.find(name)->isActive(); }

    GameObject *popupObject, *excavator, *spot;
    Parking* script;
};

TEST_P(ExcavatorMarker, ParksTheExcavatorAndHandsOverToTheWorker) {
    const int levelNumber = GetParam();
    build(levelNumber);
    // The touch uses the trigger body, but the checks below look at the machine 3 levels above it.
    touch(*spot, triggerBody(*excavator));
    EXPECT_FALSE(rendererOn(*spot));
    EXPECT_FALSE(volumeOn(*spot));
    EXPECT_FALSE(canControl(*excavator));
    EXPECT_EQ(calls("vehicle.input Game/Excavator false"), 1);
    EXPECT_EQ(constraints(*excavator), RigidbodyConstraints::FreezeAll);
    expectPose(*excavator, script->Pos, script->Rot);
    for (const char* name : {"ExcavCam", "ExcCtrl", "VehicleCtrl"}) EXPECT_FALSE(on(name)) << name;
    for (const char* name : {"WorkerCtrl", "WorkerCam", "Worker", "WorkerIndicator"})
        EXPECT_TRUE(on(name)) << name;
    // The single difference between the two levels tested here: the survival collider comes on for
    // level 1 only.
    EXPECT_EQ(on("PlayerSurvivalCollid"), levelNumber == 1);
    EXPECT_TRUE(popupShown(*popupObject));
    EXPECT_EQ(popupText(*popupObject), "Go near the buldozer hand and stand in it's hand");

    touch(*spot, triggerBody(*excavator));  // the marker is off: it works once
    // Still 1 after the second touch, because the first one switched the marker's volume off.
    EXPECT_EQ(calls("vehicle.input Game/Excavator false"), 1);
    EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, ExcavatorMarker, ::testing::Values(1, 2),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// ---- Parking: the bulldozer's marker ----

class BulldozerMarker : public TouchScene {
protected:
    // Unlike the excavator's build, this one ends with the touch. When it returns, the bulldozer
    // is parked and any arm motion has begun, so the tests count their seconds from that moment.
    void build(int levelNumber) {
        level(levelNumber);
        bulldozer = &machineWithBody("Buldozer", "Buldozer", 2);
        pivot = &object("Pivot");
        // Three different angles, none of them zero, so that a lost y or z or a wrong logged x
        // cannot pass unnoticed.
        pivot->setLocalEulerAngles({12.5f, 40, 15});
        piston = &object("Piston");
        hand = &object("Hand");
        spot = &marker("BuldozerParking");
        script = &addScript<Parking>(*spot);
        script->pivot = pivot;
        script->piston = piston;
        script->hand = hand;
        script->AnimCam = &object("AnimCam", false);
        script->BuldCam = &object("BuldCam");
        script->WorkBtn = &object("WorkBtn", false);
        start();
        touch(*spot, triggerBody(*bulldozer));
    }
    bool workButton() const { return script->WorkBtn->isActive(); }
    int xPosLines() const {
        int n = 0;
        // engine is const inside a const method, and the cast is there to reach log(). It only
        // reads the lines.
        for (const std::string& line : const_cast<Engine&>(engine).log().lines())
            n += line.starts_with("XPos");
        return n;
    }
    std::string loggedXPos() const {
        // Returns what follows the four characters of "XPos" in the first such line, or an empty
        // string if there is none. std::stof throws on an empty string, so the caller checks the
        // number of lines first.
        for (const std::string& line : const_cast<Engine&>(engine).log().lines())
            if (line.starts_with("XPos")) return line.substr(4);
        return "";
    }

    GameObject *bulldozer, *pivot, *piston, *hand, *spot;
    Parking* script;
};

TEST_F(BulldozerMarker, LevelOneMovesPistonThenHandThenShowsTheButton) {
    build(1);
    EXPECT_FALSE(script->BuldCam->isActive());
    EXPECT_TRUE(script->AnimCam->isActive());
    EXPECT_EQ(constraints(*bulldozer), RigidbodyConstraints::FreezeAll);
    // Each motion starts in the frame after the one before it ended.
    seconds(0.9f);
    // Each motion takes about a second. At 0.9 s the piston is still short of its target and the
    // hand has not moved; at 1.1 s the piston has arrived. At 1.9 s the button is still hidden,
    // and at 2.1 s the hand is at 18.7 degrees and the button shows.
    EXPECT_FALSE(atPosition(*piston, {0, -0.82f, 0}));
    EXPECT_TRUE(atRotation(*hand, {0, 0, 0}));
    seconds(0.2f);
    expectNear(piston->localPosition(), {0, -0.82f, 0});
    seconds(0.8f);
    EXPECT_FALSE(workButton());
    seconds(0.2f);
    EXPECT_TRUE(atRotation(*hand, {18.7f, 0, 0}));
    EXPECT_TRUE(workButton());
    // The pivot takes no part on level 1, and no XPos line is written for it.
    EXPECT_TRUE(atRotation(*pivot, {12.5f, 40, 15}));
    EXPECT_EQ(xPosLines(), 0);
    EXPECT_TRUE(errors().empty());
}

// The pivot swings to x = 307.9 keeping the y and z it had when the bulldozer parked.
TEST_F(BulldozerMarker, LevelTwoSwingsThePivotKeepingItsOtherAngles) {
    build(2);
    // Must hold before the text is parsed on the next line; exactly one line also shows that the
    // starting angle is logged once and not in each frame of the swing.
    ASSERT_EQ(xPosLines(), 1);
    EXPECT_NEAR(std::stof(loggedXPos()), 12.5f, 1e-3f);
    seconds(0.9f);
    EXPECT_FALSE(atRotation(*pivot, {307.9f, 40, 15}));
    // The piston waits for the pivot. The three steps end just after 1, 2 and 3 seconds: pivot,
    // piston to -0.39, hand to 34.7 degrees, and the button appears with the last.
    EXPECT_TRUE(atPosition(*piston, {0, 0, 0}));
    seconds(0.2f);
    EXPECT_TRUE(atRotation(*pivot, {307.9f, 40, 15}));
    seconds(0.8f);
    EXPECT_TRUE(atRotation(*hand, {0, 0, 0}));
    seconds(0.2f);
    expectNear(piston->localPosition(), {0, -0.39f, 0});
    seconds(0.8f);
    EXPECT_FALSE(workButton());
    seconds(0.2f);
    EXPECT_TRUE(atRotation(*hand, {34.7f, 0, 0}));
    EXPECT_TRUE(workButton());
    EXPECT_TRUE(errors().empty());
}

TEST_F(BulldozerMarker, OtherLevelsOnlySwapTheCameras) {
    build(5);
    EXPECT_FALSE(script->BuldCam->isActive());
    EXPECT_TRUE(script->AnimCam->isActive());
    // Longer than the three motions of level 2 together, so a chain that had started would have
    // shown the button by now.
    seconds(4.0f);
    EXPECT_FALSE(workButton());
    expectNear(piston->localPosition(), {0, 0, 0});
    EXPECT_TRUE(atRotation(*hand, {0, 0, 0}));
    EXPECT_TRUE(atRotation(*pivot, {12.5f, 40, 15}));
}

// The marker is destroyed while its arm motion runs: the running step ends on its target and
// the chain stops there, without an error.
TEST_F(BulldozerMarker, MotionOutlivingItsMarkerStopsAfterTheRunningStep) {
    build(1);
    // After this frame the marker and its script are gone, so script must not be read any more.
    // That is why the button is looked up by name below, while piston and hand are separate
    // objects whose pointers stay valid.
    engine.destroy(*spot);
    // Enough time for both level 1 motions. The hand at zero therefore means that the second step
    // never began, not that it is still on its way.
    seconds(2.5f);
    expectNear(piston->localPosition(), {0, -0.82f, 0});
    EXPECT_TRUE(atRotation(*hand, {0, 0, 0}));
    EXPECT_FALSE(root.find("WorkBtn")->isActive());
    EXPECT_TRUE(errors().empty());
}

// ---- Level4Parking, Lev8Parking: where the loader ends up ----

// The loader under a turned yard; the marker elsewhere, turned 30 degrees.
class LoaderMarker : public TouchScene {
protected:
    // Neither adds a script nor calls start(), because each test attaches a different script to
    // the marker.
    void build() {
        yard = &object("Yard");
        // The shift of 100 and the turn of 90 degrees keep local and world values under the yard
        // well apart, so a test can tell which of the two a script has set.
        yard->setLocalPosition({100, 0, 0});
        yard->setLocalEulerAngles({0, 90, 0});
        loader = &machineWithBody("Loader", "Loader", 2, yard);
        spot = &marker("LoaderParking");
        spot->setLocalPosition({3, 0, 4});
        spot->setLocalEulerAngles({0, 30, 0});
    }
    GameObject *yard, *loader, *spot;
};

TEST_F(LoaderMarker, Level4TakesTheMarkersWorldPoseAsLocalThenHandsOverAfterThreeSeconds) {
    build();
    GameObject* popupObject = &instructionPopup();
    auto& script = addScript<Level4Parking>(*spot);
    script.LoaderCam = &object("LoaderCam");
    script.Magnetpicker = &machineWithBody("Magnetpicker", "Magnet", 2);
    script.MagnetPickerCam = &object("MagnetPickerCam", false);
    script.RuntimeInstr = popupObject;
    script.pickerCtrls = &object("pickerCtrls", false);
    start();
    touch(*spot, triggerBody(*loader));
    EXPECT_FALSE(canControl(*loader));
    EXPECT_EQ(constraints(*loader), RigidbodyConstraints::FreezeAll);
    // The loader's local pose equals the marker's numbers although its parent is shifted and
    // turned. In the world it therefore stands far from the marker.
    expectPose(*loader, {3, 0, 4}, {0, 30, 0});

    // 2.95 s is just before the 3-second handover and the next step, at 3.05 s, just after it.
    // Until then the loader's camera stays on and the magnet picker cannot be driven.
    seconds(2.95f);
    EXPECT_FALSE(canControl(*script.Magnetpicker));
    EXPECT_TRUE(script.LoaderCam->isActive());
    seconds(0.1f);
    EXPECT_TRUE(canControl(*script.Magnetpicker));
    EXPECT_FALSE(script.LoaderCam->isActive());
    EXPECT_TRUE(script.MagnetPickerCam->isActive());
    EXPECT_EQ(popupText(*popupObject),
              "Pick the pipe from loader using magnet and place it between buildings");
    EXPECT_TRUE(script.pickerCtrls->isActive());
    EXPECT_TRUE(errors().empty());
}

TEST_F(LoaderMarker, Level8PlacesTheLoaderAtOneFixedPoseWhereverTheMarkerStands) {
    build();
    addScript<Lev8Parking>(*spot);
    start();
    touch(*spot, triggerBody(*loader));
    EXPECT_FALSE(canControl(*loader));
    EXPECT_EQ(constraints(*loader), RigidbodyConstraints::FreezeAll);
    // The pose is local to the yard. Nothing of the marker's position {3, 0, 4} or its 30 degrees
    // appears in it.
    expectPose(*loader, {114.77f, -2.22f, 141.51f}, {0, 0, 0});
    EXPECT_FALSE(rendererOn(*spot));
    EXPECT_FALSE(volumeOn(*spot));
}

// The van's placement sets the world rotation, the others the local one; and the van is placed
// before it is frozen, so a van without a rigid body is placed all the same.
TEST_F(LoaderMarker, VanTakesTheMarkersWorldRotationAndIsPlacedBeforeFreezing) {
    build();
    GameObject& van = machineWithBody("Van", "Van", 2, yard);
    auto& script = addScript<Level3Parking>(*spot);
    script.Worker = &object("Worker", false);
    script.VehicleCtrls = &object("VehicleCtrls");
    GameObject& bare = engine.createObject("BareVan", yard);
    // This van gets a controller but no rigid body, so the climb succeeds and the freeze is the
    // step that fails. Its trigger body hangs two levels below, through Part1, which is the depth
    // both scripts climb.
    bare.addComponent<VehicleController>();
    GameObject& bareBody = body("Body", "Van", &engine.createObject("Part1", &bare));
    GameObject& secondSpot = marker("SecondSpot");
    secondSpot.setLocalPosition({-5, 0, 0});
    addScript<Lev8Parking>(secondSpot);
    start();

    touch(*spot, triggerBody(van));
    expectNear(van.localPosition(), {3, 0, 4});
    // Had the 30 degrees been set as local rotation, the yard's 90 would be added and the van
    // would face 120 in the world. The position, in contrast, is set as local.
    EXPECT_LT(angleBetween(van.rotation(), quatFromEuler({0, 30, 0})), 0.01f);
    EXPECT_EQ(constraints(van), RigidbodyConstraints::FreezeAll);

    // The first van switched the marker's volume off. It is turned on again so that the bare van
    // can trigger the same marker.
    spot->getComponent<BoxCollider>()->setEnabled(true);
    const std::size_t before = errors().size();  // the bare van's controller has no body
    touch(*spot, bareBody);
    EXPECT_EQ(errors().size(), before + 1);
    expectNear(bare.localPosition(), {3, 0, 4});  // placed, then the freeze failed
    // A new tag is enough to make the same body count for Lev8Parking, whose marker has not been
    // touched yet.
    bareBody.setTag("Loader");
    touch(secondSpot, bareBody);
    EXPECT_EQ(errors().size(), before + 2);
    // The position left by the first marker is still there. Had this script placed the van before
    // freezing it, the local position would be {114.77, -2.22, 141.51}.
    expectNear(bare.localPosition(), {3, 0, 4});  // frozen first: never placed
}

// ---- MixtureParking ----

// Two pouring places in a chain under one holder; the second is the last.
class MixerChain : public TouchScene {
protected:
    // Both scripts share the truck and the roller, but each has its own cameras, controls and
    // surfaces. Those carry the same names in both rounds of the loop, so tests reach them through
    // the script pointers and not by name.
    void build() {
        truck = &machineWithBody("Mixture", "Mixture", 2);
        truck->getComponent<VehicleController>()->canControl = true;
        roller = &machineWithBody("Roller", "Roller", 2);
        chain = &object("Chain");
        for (int i = 0; i < 2; ++i) {
            GameObject& m = marker("Pour" + std::to_string(i + 1), "Untagged", chain);
            m.setLocalPosition({float(10 * i), 0, 0});
            // Only the first place is open at the start; the second is switched on by the end of
            // the first pour.
            m.setActive(i == 0);
            // Must be the marker's first child, because the script takes child 0 as its Gravel.
            // The small starting scale leaves room for the growth the pour is checked by.
            engine.createObject("Heap", &m).setLocalScale(glm::vec3(0.1f));
            auto& s = addScript<MixtureParking>(m);
            s.Particles = &object("Particles" + std::to_string(i + 1), false);
            s.GravelParent = &object("GravelParent", false);
            s.Surface = &object("Surface", false);
            s.Roller = roller;
            s.RollerCam = &object("RollerCam", false);
            s.Mixture = truck;
            s.MixtureCam = &object("MixtureCam");
            s.vehicleCtrls = &object("vehicleCtrls");
            s.RollerCtrls = &object("RollerCtrls", false);
            s.isLast = i == 1;
            pours.push_back(&s);
        }
        // Linked after the loop, because the second marker does not exist yet while the first is
        // being built. The last place keeps Next empty.
        pours[0]->Next = &pours[1]->gameObject();
        start();
    }
    GameObject& spot(int i) { return pours[i]->gameObject(); }

    GameObject *truck, *roller, *chain;
    std::vector<MixtureParking*> pours;
};

TEST_F(MixerChain, TruckIsHeldDuringThePourAndFreeAfterItUnlessLast) {
    build();
    touch(spot(0), triggerBody(*truck));
    EXPECT_FALSE(canControl(*truck));
    EXPECT_EQ(constraints(*truck), RigidbodyConstraints::FreezeAll);
    // The truck is placed on the first marker, which stands at the origin; the second one moves it
    // to x = 10.
    expectNear(truck->localPosition(), {0, 0, 0});
    EXPECT_TRUE(pours[0]->Particles->isActive());
    EXPECT_EQ(pours[0]->Gravel.get(), spot(0).child(0));

    // A pour lasts 5 seconds. At 4.9 s the truck is still held and the next place closed; at 5.05
    // s the heap has its full size, the particles are off and the truck may drive on.
    seconds(4.9f);
    EXPECT_FALSE(canControl(*truck));
    EXPECT_EQ(constraints(*truck), RigidbodyConstraints::FreezeAll);
    EXPECT_FALSE(spot(1).isActive());
    seconds(0.15f);
    expectNear(spot(0).child(0)->localScale(), {0.9258012f, 2.992708f, 1.762511f});
    EXPECT_FALSE(pours[0]->Particles->isActive());
    EXPECT_TRUE(canControl(*truck));
    EXPECT_EQ(constraints(*truck), RigidbodyConstraints::None);
    EXPECT_TRUE(spot(1).isActive());
    // The first pour must not start the handover to the roller, which belongs to the place marked
    // isLast.
    EXPECT_FALSE(pours[1]->RollerCtrls->isActive());

    touch(spot(1), triggerBody(*truck));
    expectNear(truck->localPosition(), {10, 0, 0});
    seconds(4.9f);
    // The roller cannot be driven until the last pour has ended, so truck and roller are never
    // both under control in the steps checked here.
    EXPECT_FALSE(canControl(*roller));
    seconds(0.15f);
    // The last pour releases the truck's body but hands the input to the roller.
    EXPECT_FALSE(canControl(*truck));
    EXPECT_EQ(constraints(*truck), RigidbodyConstraints::None);
    EXPECT_TRUE(canControl(*roller));
    const MixtureParking& last = *pours[1];
    EXPECT_FALSE(last.MixtureCam->isActive());
    EXPECT_TRUE(last.GravelParent->isActive());
    EXPECT_TRUE(last.Surface->isActive());
    EXPECT_TRUE(last.RollerCam->isActive());
    EXPECT_FALSE(last.vehicleCtrls->isActive());
    EXPECT_TRUE(last.RollerCtrls->isActive());
    // Switching off the common holder hides both pouring places with their heaps, while
    // GravelParent and Surface come on in their stead.
    EXPECT_FALSE(chain->isActive());
    EXPECT_TRUE(errors().empty());
}

TEST_F(MixerChain, PauseHoldsThePour) {
    build();
    touch(spot(0), triggerBody(*truck));
    seconds(2.0f);
    engine.setTimeScale(0);
    seconds(5.0f);
    EXPECT_FALSE(canControl(*truck));
    engine.setTimeScale(1);
    // 2.0 seconds before the pause and 3.1 after it make 5.1, just over the 5 the pour needs. Had
    // the 5 paused seconds counted, the truck would have been free while time stood still.
    seconds(3.1f);
    EXPECT_TRUE(canControl(*truck));
}

// ---- parkinglevelcomplete ----

struct FinishCase {
    int level;
    const char* tag;
    // True for "Player" on each level listed, and for "tree" on level 4 alone.
    bool completes;
};

class FinishMarker : public TouchScene, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishMarker, CompletesOnTheWorkerAnywhereAndOnATreeOnLevelFour) {
    const FinishCase& c = GetParam();
    level(c.level);
    addGameManager();
    GameObject& finish = body("Finish");
    addScript<parkinglevelcomplete>(finish);
    GameObject& visitor = body("Visitor", c.tag);
    start();
    touch(finish, visitor);
    // A second entry must not complete the level again, so the count stays at 1, or at 0 for a
    // visitor that does not qualify.
    touch(finish, visitor);
    EXPECT_EQ(completions(), c.completes ? 1 : 0);
    EXPECT_TRUE(errors().empty());
}

// "tree" is tried on levels 1 and 5 as well as 4, to show that its effect is tied to that level.
// "Excavator" on level 4 shows that the level alone does not open the marker to other tags.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinishMarker,
    ::testing::Values(FinishCase{1, "Player", true}, FinishCase{4, "Player", true},
                      FinishCase{7, "Player", true}, FinishCase{4, "tree", true},
                      FinishCase{1, "tree", false}, FinishCase{5, "tree", false},
                      FinishCase{4, "Excavator", false}));

}  // namespace
}  // namespace digsite::testing
