/*
 * Checks the scripts that let machines and a worker pick up pipes and a hydrant and set them down,
 * plus a one-time hint. Apart from the hint test, a fixture's build() makes the scene, fills the
 * script's public fields and calls start(), and must come first in a test. A test then goes
 * through the same path: touch the carrier, wait for the move to end, touch the place, wait again.
 * What happens at contact, such as a new parent or a volume switched off, is checked before time
 * advances; poses and what depends on them are checked after it.
 */
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "missions/pipes/HydrantPick.h"
#include "missions/pipes/LoaderPipe.h"
#include "missions/pipes/OntriggerDestroyMe.h"
#include "missions/pipes/PipeLoading.h"
#include "missions/pipes/PipeMechanismL2.h"
#include "missions/pipes/PipeUnloading.h"
#include "missions/pipes/VanPipe.h"
#include "missions/pipes/touch_scene.h"
#include "platform/services/animator.h"

namespace digsite::testing {
namespace {

// ---- OntriggerDestroyMe ----

struct HintCase {
    // The level goes into Preferences and the tag onto the visitor. The last field is the expected
    // result for both effects at once: popup shown and site gone.
    int level;
    const char* tag;
    bool shows;
};

// TouchScene is a plain fixture, so the parameter support has to be mixed in through
// WithParamInterface.
class HintSite : public TouchScene, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintSite, ShowsOnceForTheExcavatorOnLevelTwoOnly) {
    const HintCase& c = GetParam();
    // Set before start(), so the level is in place whether the script reads it at start or at the
    // touch.
    level(c.level);
    GameObject& popupObject = instructionPopup();
    GameObject& site = body("Site");
    addScript<OntriggerDestroyMe>(site).RuntimeInstr = &popupObject;
    GameObject& visitor = body("Visitor", c.tag);
    start();

    touch(site, visitor);
    // A frame is run before looking, so that a removal put off to the end of the frame counts too.
    frames(1);
    EXPECT_EQ(popupShown(popupObject), c.shows);
    EXPECT_EQ(root.find("Site") == nullptr, c.shows);
    if (c.shows) {
        EXPECT_EQ(popupText(popupObject), "Pick the Pipe and place it on it's place");
        // The popup must hide by itself although the site that raised it no longer exists, so the
        // countdown cannot depend on the site.
        seconds(4.1f);
        EXPECT_TRUE(popupHidden(popupObject));
    }
    EXPECT_TRUE(errors().empty());
}

// The first case is the only one that shows the hint. The others change one thing from it, either
// the level or the tag, so a failure names the condition that broke.
INSTANTIATE_TEST_SUITE_P(Cases, HintSite,
                         ::testing::Values(HintCase{2, "Excavator", true},
                                           HintCase{3, "Excavator", false},
                                           HintCase{1, "Excavator", false},
                                           HintCase{2, "Buldozer", false},
                                           HintCase{2, "Magnet", false}));

// ---- PipeMechanismL2 ----

// The crane's magnet under its arm; the place two levels below a yard, with its highlight.
class CranePipe : public TouchScene {
protected:
    void build() {
        popupObject = &instructionPopup();
        worker = &object("Worker", false);
        parking = &object("ExcParking", false);
        GameObject& arm = object("Arm");
        // The raised arm makes the pipe's local and world positions differ once it hangs on the
        // magnet. With the magnet at {5, 8, 0}, a pipe kept at world {1, 0, 0} has the local
        // position {-4, -8, 0}.
        arm.setLocalPosition({5, 8, 0});
        magnet = &body("Magnet", "Magnet", &arm);
        yard = &object("Yard");
        yard->setLocalPosition({20, 0, 0});
        // The chain is Yard > Bed > Place > Highlight, so the place has the grandparent that the
        // set-down needs as the pipe's new parent.
        GameObject& bed = engine.createObject("Bed", yard);
        place = &marker("Place", "PipePlace", &bed);
        highlight = &engine.createObject("Highlight", place);
        pipe = &body("Pipe");
        pipe->setLocalPosition({1, 0, 0});
        // Half size, so that the growth to full size at set-down can be seen.
        pipe->setLocalScale(glm::vec3(0.5f));
        script = &addScript<PipeMechanismL2>(*pipe);
        script->Mpos = {0, -2, 0};
        script->MRot = {0, 90, 0};
        script->PPos = {3, 0, 1};
        script->PRot = {0, 0, 90};
        script->Worker = worker;
        script->ExcParking = parking;
        script->RuntimeInstr = popupObject;
        start();
    }

    GameObject *popupObject, *worker, *parking, *magnet, *yard, *place, *highlight, *pipe;
    PipeMechanismL2* script;
};

TEST_F(CranePipe, MagnetLiftsThePipeAndTakesNoOtherLoad) {
    build();
    touch(*pipe, *magnet);
    EXPECT_EQ(pipe->parent(), magnet);
    // With its volume off the magnet is out of later trigger entries, which is what keeps it from
    // taking a second load.
    EXPECT_FALSE(volumeOn(*magnet));
    expectNear(pipe->position(), {1, 0, 0});  // re-parenting keeps the world pose
    seconds(1.05f);
    expectPose(*pipe, script->Mpos, script->MRot);
    EXPECT_TRUE(errors().empty());
}

TEST_F(CranePipe, SetDownMovesTheInactiveWorkerLightsParkingAndAsksToPark) {
    build();
    touch(*pipe, *magnet);
    seconds(1.05f);
    touch(*pipe, *place);
    // The worker is moved while still inactive, so he is already in position when something
    // activates him later.
    expectNear(worker->localPosition(), {118.58f, -2.52736f, 75.412f});
    EXPECT_FALSE(worker->isActive());
    EXPECT_TRUE(parking->isActive());
    EXPECT_FALSE(volumeOn(*place));
    EXPECT_FALSE(rendererOn(*place));
    // Two levels above the place: Place, then Bed, then Yard.
    EXPECT_EQ(pipe->parent(), yard);

    // Scale and pose run at different speeds. At 0.15 s the scale is finished while the move is
    // not; the next step brings the total to 1.05 s, when the move has ended too.
    seconds(0.15f);
    expectNear(pipe->localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(highlight->isActive());  // waits for the pose, not the scale
    EXPECT_FALSE(popupShown(*popupObject));
    seconds(0.9f);
    expectPose(*pipe, script->PPos, script->PRot);
    EXPECT_FALSE(highlight->isActive());
    EXPECT_TRUE(popupShown(*popupObject));
    EXPECT_EQ(popupText(*popupObject), "Park the excavator on highlighted place");
    EXPECT_TRUE(errors().empty());
}

// A place without a grandparent: one ERROR line; the steps before the re-parenting stay done.
TEST_F(CranePipe, PlaceWithoutGrandparentStopsAfterTheStepsAlreadyDone) {
    build();
    // Its parent is the scene root, so there is no grandparent to take. The pipe was not lifted
    // first either, and the set-down steps still run as far as the re-parenting.
    GameObject& loose = marker("Loose", "PipePlace");
    touch(*pipe, loose);
    frames(70);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(parking->isActive());
    EXPECT_FALSE(volumeOn(loose));
    EXPECT_FALSE(rendererOn(loose));
    EXPECT_EQ(pipe->parent(), &root);
    // Still half size: the growth belongs to the steps after the failed re-parenting.
    expectNear(pipe->localScale(), glm::vec3(0.5f));
}

// ---- VanPipe ----

class WorkerPipe : public TouchScene {
protected:
    void build() {
        worker = &body("Worker", "Player");
        // The pick-up sets the "hold" flag on the animator of whoever touched the pipe, so the
        // worker needs one.
        worker->addComponent<Animator>();
        hand = &object("Hand", true);
        hand->setLocalPosition({0, 1, 0});
        detector = &object("PlaceDetector", false);
        water = &object("Water");
        GameObject& broken = object("Broken");
        place = &marker("Place", "PipePlace", &broken);
        pipe = &body("Pipe");
        script = &addScript<VanPipe>(*pipe);
        script->HandPos = {0, 0.2f, 0.1f};
        script->HandRot = {90, 0, 0};
        script->PPos = {2, 0, 0};
        script->PRot = {0, 45, 0};
        script->Hand = hand;
        script->PlaceDetector = detector;
        script->Water = water;
        start();
    }

    GameObject *worker, *hand, *detector, *water, *place, *pipe;
    VanPipe* script;
};

TEST_F(WorkerPipe, WorkerCarriesThePipeAndATouchAgainReattachesIt) {
    build();
    touch(*pipe, *worker);
    EXPECT_EQ(pipe->parent(), hand);
    EXPECT_TRUE(worker->getComponent<Animator>()->getBool("hold"));
    // Checks at 0.95 s and 1.05 s enclose the one-second move: the detector must wait for its end
    // instead of lighting at contact.
    seconds(0.95f);
    EXPECT_FALSE(detector->isActive());
    seconds(0.1f);
    expectPose(*pipe, script->HandPos, script->HandRot);
    EXPECT_TRUE(detector->isActive());

    // Pulled out of the hand so that the second touch has a distance to cover; a pipe already in
    // place would pass without moving.
    pipe->setLocalPosition({0, 0, 0});
    touch(*pipe, *worker);  // a fresh 1-second move from where it is now
    seconds(0.5f);
    EXPECT_FALSE(atPosition(*pipe, script->HandPos));
    seconds(0.55f);
    expectPose(*pipe, script->HandPos, script->HandRot);
    // Two touches give two calls that set the flag and none that clears it, so a repeated touch
    // does not toggle the hold.
    EXPECT_EQ(calls("animator.bool Game/Worker hold true"), 2);
    EXPECT_EQ(calls("animator.bool Game/Worker hold false"), 0);
}

TEST_F(WorkerPipe, SetDownStopsTheLeakOnceThePipeIsInPlace) {
    build();
    touch(*pipe, *worker);
    seconds(1.05f);
    touch(*pipe, *place);
    EXPECT_FALSE(volumeOn(*pipe));
    EXPECT_EQ(pipe->parent()->name(), "Broken");
    EXPECT_FALSE(place->isActive());
    seconds(0.95f);
    // The leak goes on while the pipe is still moving and stops only after the move has ended.
    EXPECT_TRUE(water->isActive());
    seconds(0.1f);
    expectPose(*pipe, script->PPos, script->PRot);
    EXPECT_FALSE(water->isActive());
}

// ---- LoaderPipe ----

class LoaderBedPipe : public TouchScene {
protected:
    void build() {
        GameObject& arm = object("PickerArm");
        magnet = &body("Magnet", "Magnet", &arm);
        detector = &object("Detector", false);
        pickerCam = &object("PickerCam");
        animCam = &object("AnimCam", false);
        street = &object("Street");
        // The offset and the quarter turn make the place's local pose differ from its world pose.
        // The pipe ends up under the same street, so copying the world pose would put it in the
        // wrong spot.
        street->setLocalPosition({50, 0, 0});
        street->setLocalEulerAngles({0, 90, 0});
        place = &marker("Place", "PipePlace", street);
        pipe = &body("Pipe");
        script = &addScript<LoaderPipe>(*pipe);
        script->MPos = {0, -1.5f, 0};
        script->MRot = {0, 0, 30};
        script->Detector = detector;
        script->PickerCam = pickerCam;
        script->AnimCam = animCam;
        start();
    }

    GameObject *magnet, *detector, *pickerCam, *animCam, *street, *place, *pipe;
    LoaderPipe* script;
};

TEST_F(LoaderBedPipe, MagnetHangsThePipeUnderItsArmAndLightsTheDestination) {
    build();
    touch(*pipe, *magnet);
    // The new parent is the arm above the magnet, not the magnet itself, so MPos and MRot are
    // relative to the arm.
    EXPECT_EQ(pipe->parent()->name(), "PickerArm");
    seconds(0.95f);
    EXPECT_FALSE(detector->isActive());
    seconds(0.1f);
    expectPose(*pipe, script->MPos, script->MRot);
    EXPECT_TRUE(detector->isActive());
}

TEST_F(LoaderBedPipe, SetDownCopiesThePlacesPoseAtContact) {
    build();
    touch(*pipe, *magnet);
    seconds(1.05f);
    // Moved after start() and before the touch, so a pose remembered from the start would fail the
    // final check.
    place->setLocalPosition({4, 0, -2});
    place->setLocalEulerAngles({0, 120, 0});
    touch(*pipe, *place);
    EXPECT_FALSE(pickerCam->isActive());
    EXPECT_TRUE(animCam->isActive());
    EXPECT_FALSE(volumeOn(*pipe));
    EXPECT_FALSE(rendererOn(*place));
    EXPECT_FALSE(volumeOn(*place));
    EXPECT_EQ(pipe->parent(), street);
    place->setLocalPosition({40, 0, 0});  // moving the marker later changes nothing
    place->setLocalEulerAngles({0, 0, 0});
    seconds(1.05f);
    expectPose(*pipe, {4, 0, -2}, {0, 120, 0});
}

// ---- HydrantPick ----

class Hydrant : public TouchScene {
protected:
    // Passing false makes the place a body without a renderer. It still has its volume, so the
    // touch is delivered and the script meets the absent component.
    void build(bool withRenderer = true) {
        GameObject& arm = object("PickerArm");
        magnet = &body("Magnet", "Magnet", &arm);
        indicator = &object("Indicator", false);
        place = withRenderer ? &marker("Place", "PipePlace") : &body("Place", "PipePlace");
        place->setLocalPosition({7, 0, 7});
        hydrant = &body("Hydrant");
        // Creation order matters: Cap is child 0 and goes at the first pick-up, which makes Chain
        // child 0 for the second.
        engine.createObject("Cap", hydrant);
        engine.createObject("Chain", hydrant);
        script = &addScript<HydrantPick>(*hydrant);
        script->HPos = {0, -1, 0};
        script->HRot = {0, 0, 10};
        script->Indicator = indicator;
        start();
    }

    GameObject *magnet, *indicator, *place, *hydrant;
    HydrantPick* script;
};

// No flag: each magnet touch removes the child 0 of that moment and attaches again with a
// fresh half-second move.
TEST_F(Hydrant, EveryMagnetTouchRepeatsThePickUp) {
    build();
    touch(*hydrant, *magnet);
    EXPECT_EQ(hydrant->parent()->name(), "PickerArm");
    frames(1);
    // An ASSERT, because the next line reads child 0 and must not run if the count is wrong.
    ASSERT_EQ(hydrant->childCount(), 1);
    EXPECT_EQ(hydrant->child(0)->name(), "Chain");
    seconds(0.45f);
    EXPECT_FALSE(indicator->isActive());
    seconds(0.1f);
    expectPose(*hydrant, script->HPos, script->HRot);
    EXPECT_TRUE(indicator->isActive());

    // Puts back what the first pick-up changed, so that the second has to light the indicator and
    // move the hydrant again to pass.
    indicator->setActive(false);
    hydrant->setLocalPosition({0, 0, 0});
    touch(*hydrant, *magnet);
    frames(1);
    EXPECT_EQ(hydrant->childCount(), 0);
    seconds(0.2f);
    EXPECT_FALSE(atPosition(*hydrant, script->HPos));
    seconds(0.35f);
    expectPose(*hydrant, script->HPos, script->HRot);
    EXPECT_TRUE(indicator->isActive());
    EXPECT_TRUE(errors().empty());

    touch(*hydrant, *magnet);  // nothing left to remove: one ERROR line, no crash
    frames(40);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(Hydrant, SetDownSeatsItAtThePlacesOrigin) {
    build();
    touch(*hydrant, *magnet);
    seconds(0.55f);
    touch(*hydrant, *place);
    EXPECT_FALSE(rendererOn(*place));
    EXPECT_FALSE(volumeOn(*hydrant));
    EXPECT_FALSE(volumeOn(*place));
    EXPECT_EQ(hydrant->parent(), place);
    seconds(1.05f);
    // Zero is local to the place, which is now the parent; the world position is therefore the
    // place's own {7, 0, 7}.
    expectPose(*hydrant, {0, 0, 0}, {0, 0, 0});
    expectNear(hydrant->position(), {7, 0, 7});
}

TEST_F(Hydrant, PlaceWithoutRendererIsOneErrorAndTheHydrantStaysOnTheMagnet) {
    build(false);
    touch(*hydrant, *magnet);
    seconds(0.55f);
    touch(*hydrant, *place);
    frames(70);
    EXPECT_EQ(errors().size(), 1u);
    // Still under the arm with its volume on: the missing renderer stops the set-down before
    // either is changed.
    EXPECT_EQ(hydrant->parent()->name(), "PickerArm");
    EXPECT_TRUE(volumeOn(*hydrant));
}

// ---- PipeLoading / PipeUnloading ----

// Three pipes chained through `next`, the third the last; only the first pipe's volume is on.
// Loading lays them on one slot of a loader's bed; unloading seats them in three ground slots,
// the second and third lit by their highlights.
template <class Script>
class PipeSeries : public TouchScene {
protected:
    void build() {
        GameObject& arm = object("CraneArm");
        magnet = &body("Magnet", "Magnet", &arm);
        bed = &object("Bed");
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            slots.push_back(&marker("Slot" + n, "LoaderPlace", bed));
            highlights.push_back(&object("Highlight" + n, i == 0));
            pipes.push_back(&body("Pipe" + n));
            // Neither 1 nor the default, so the two scripts can be told apart: loading keeps 0.8,
            // unloading sets 1.
            pipes.back()->setLocalScale(glm::vec3(0.8f));
            scripts.push_back(&addScript<Script>(*pipes.back()));
            scripts.back()->LPos = {float(i), 0.5f, 0};
            scripts.back()->LRot = {0, 0, 90};
        }
        // Given to the last pipe as its next. Its volume starts off, so a script that ignored
        // isLast would show by turning it on.
        spare = &body("Spare");
        spare->getComponent<BoxCollider>()->setEnabled(false);
        // A second loop, because next points forward and pipe i + 1 must already exist.
        for (int i = 0; i < 3; ++i) {
            scripts[i]->next = i < 2 ? pipes[i + 1] : spare;
            scripts[i]->isLast = i == 2;
            if (i > 0) pipes[i]->getComponent<BoxCollider>()->setEnabled(false);
        }
        start();
    }
    // Links pipe 1 to highlight 2, pipe 2 to highlight 3, and the last pipe back to highlight 1,
    // where a wrong lighting would be seen. Call it after build(), which fills the vectors.
    void setNextIndicators() {
        // A compile-time test: the loop is built only for a script that has a NextIndicator field,
        // so the shared fixture compiles for both types.
        if constexpr (requires(Script s) { s.NextIndicator; })
            for (int i = 0; i < 3; ++i) scripts[i]->NextIndicator = highlights[i < 2 ? i + 1 : 0];
    }
    // The slot each pipe goes to: loading uses one slot throughout.
    GameObject& slotFor(int i) const { return *slots[kLoading ? 0 : i]; }

    static constexpr bool kLoading = std::is_same_v<Script, PipeLoading>;
    GameObject *magnet, *bed, *spare;
    std::vector<GameObject*> slots, highlights, pipes;
    std::vector<Script*> scripts;
};

using SeriesScripts = ::testing::Types<PipeLoading, PipeUnloading>;
// Each TYPED_TEST below runs once per script type. The base class depends on the type parameter,
// which is why its members need this->.
TYPED_TEST_SUITE(PipeSeries, SeriesScripts);

// isPicked guards both moves: a second magnet touch while hanging restarts nothing, a slot
// touch before any pick-up lays nothing down.
TYPED_TEST(PipeSeries, PickedFlagGuardsBothMoves) {
    this->build();
    GameObject& first = *this->pipes[0];
    this->touch(first, this->slotFor(0));
    EXPECT_EQ(first.parent(), &this->root);
    EXPECT_TRUE(this->volumeOn(first));

    this->touch(first, *this->magnet);
    EXPECT_TRUE(this->scripts[0]->isPicked);
    EXPECT_EQ(first.parent()->name(), "CraneArm");
    this->seconds(0.5f);
    this->touch(first, *this->magnet);
    // 0.5 + 0.55 = 1.05 s since the first touch. A move restarted by the second touch would be
    // only 0.55 s old and still short of the pose.
    this->seconds(0.55f);  // the first move's end, not a restarted one's
    // The fixture sets no hanging pose, so these numbers come from the scripts, and both types
    // must share them.
    this->expectPose(first, {-0.24f, -3.11f, 0}, {0, 0, 0});
}

// A series advances only through `next`: pipe 2 cannot be lifted before pipe 1 is down.
TYPED_TEST(PipeSeries, SeriesAdvancesOnlyThroughNext) {
    this->build();
    this->setNextIndicators();
    GameObject& second = *this->pipes[1];
    // The second pipe's volume is off, so touch() returns without delivering the entry; the pipe
    // is held back by its volume.
    this->touch(second, *this->magnet);
    EXPECT_FALSE(this->scripts[1]->isPicked);
    EXPECT_EQ(second.parent(), &this->root);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GameObject& pipe = *this->pipes[i];
        this->touch(pipe, *this->magnet);
        this->seconds(1.05f);
        this->touch(pipe, this->slotFor(i));
        EXPECT_FALSE(this->scripts[i]->isPicked);
        EXPECT_FALSE(this->volumeOn(pipe));
        this->seconds(1.05f);
        this->expectPose(pipe, this->scripts[i]->LPos, this->scripts[i]->LRot);
        if (i < 2) {
            // This volume is what lets the next round of the loop lift its pipe.
            EXPECT_TRUE(this->volumeOn(*this->pipes[i + 1]));
        }
        // The pipe's volume went off at set-down, so this entry is not delivered and the flag
        // stays false.
        this->touch(pipe, *this->magnet);  // set down for good
        EXPECT_FALSE(this->scripts[i]->isPicked);
    }
    EXPECT_FALSE(this->volumeOn(*this->spare));  // the last pipe leaves `next` untouched
    EXPECT_TRUE(this->errors().empty());
}

using LoadingSeries = PipeSeries<PipeLoading>;
using UnloadingSeries = PipeSeries<PipeUnloading>;

TEST_F(LoadingSeries, LaysOnTheBedAndKeepsTheSlotLitUntilTheLast) {
    build();
    GameObject& slot = *slots[0];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GameObject& pipe = *pipes[i];
        touch(pipe, *magnet);
        seconds(1.05f);
        // No wait follows the set-down, so the next pipe must become touchable at contact. If its
        // volume came on later, the next round's touches would be dropped and its parent check
        // would fail.
        touch(pipe, slot);
        EXPECT_EQ(pipe.parent(), bed);
        expectNear(pipe.localScale(), glm::vec3(0.8f));
        EXPECT_TRUE(volumeOn(slot));
        // The slot's volume stays on throughout because the same slot serves all three pipes; its
        // renderer goes off only with the last one.
        EXPECT_EQ(rendererOn(slot), i < 2);
        EXPECT_FALSE(highlights[1]->isActive());
    }
}

TEST_F(UnloadingSeries, SeatsInTheSlotAndLightsTheNextOne) {
    build();
    setNextIndicators();
    // build() leaves this highlight on. It is put out here so that the final check can show that
    // the last pipe did not light it.
    highlights[0]->setActive(false);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GameObject& pipe = *pipes[i];
        GameObject& slot = *slots[i];
        touch(pipe, *magnet);
        seconds(1.05f);
        touch(pipe, slot);
        // The slot itself becomes the parent, unlike loading, where the pipe goes under the slot's
        // parent.
        EXPECT_EQ(pipe.parent(), &slot);
        expectNear(pipe.localScale(), glm::vec3(1.0f));  // at once, not tweened
        EXPECT_FALSE(volumeOn(slot));
        EXPECT_FALSE(rendererOn(slot));
        if (i < 2) {
            EXPECT_TRUE(highlights[i + 1]->isActive());
        }
    }
    EXPECT_FALSE(highlights[0]->isActive());  // the last pipe's NextIndicator stays dark
}

}  // namespace
}  // namespace digsite::testing
