/*
 * Runs the level as a chain in which each stage enables the next. A "Van" body parks and starts
 * NextTask, which brings out the worker; his "Player" body triggers reachHammerSpot, which shows
 * the hammer button; the button calls Work until the pipe bursts, and AfterWork then leads on to
 * the new pipe. Between presses the progress is held in hitcounter alone.
 */
#include "missions/parking/Level3Parking.h"

#include <glm/vec3.hpp>

#include "level/Faderr.h"
#include "missions/parking/park_steps.h"
#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/services/animator.h"

namespace digsite {

using namespace missions;

namespace {

// Where the worker waits, out of sight, until the van has parked.
constexpr glm::vec3 kWorkerStart{141.0726f, -2.52736f, 60.12688f};
constexpr glm::vec3 kWorkerStartRotation{0.0f, 0.0f, 0.0f};

constexpr float kWorkerOutSeconds = 2.0f;
// Presses beyond this many break the pipe open.
constexpr int kHammerStrikes = 2;
constexpr const char* kHammerTrigger = "HitHammer";
constexpr const char* kBurstTrigger = "FlyBack";

constexpr float kBeforeFadeSeconds = 2.0f;
// Only an argument for FadeMe. The routine itself waits kFadedOutSeconds, so the figures are
// swapped 2 seconds after the fade is started, not 4.
constexpr int kFadeSeconds = 4;
constexpr float kFadedOutSeconds = 2.0f;
constexpr float kBeforeTextSeconds = 3.0f;
constexpr const char* kTakePipeText = "Take the pipe from van";
constexpr int kTakePipeTextSeconds = 5;
constexpr float kBeforeDoorsSeconds = 3.0f;
// Equal and opposite turns about the y axis, so the two doors swing apart.
constexpr glm::vec3 kLeftDoorOpen{0.0f, 85.0f, 0.0f};
constexpr glm::vec3 kRightDoorOpen{0.0f, -85.0f, 0.0f};
constexpr float kDoorSeconds = 1.0f;

}  // namespace

void Level3Parking::describe(TypeBuilder<Level3Parking>& type) {
    type.field("VanCam", &Level3Parking::VanCam)
        .field("Worker", &Level3Parking::Worker)
        .field("WorkerCam", &Level3Parking::WorkerCam)
        .field("WorkerIndicator", &Level3Parking::WorkerIndicator)
        .field("AnimCam", &Level3Parking::AnimCam)
        .field("HammerWorker", &Level3Parking::HammerWorker)
        .field("Pipe", &Level3Parking::Pipe)
        .field("HammerBtn", &Level3Parking::HammerBtn)
        .field("Water", &Level3Parking::Water)
        .field("fader", &Level3Parking::fader)
        .field("LDoor", &Level3Parking::LDoor)
        .field("RDoor", &Level3Parking::RDoor)
        .field("VanPipe", &Level3Parking::VanPipe)
        .field("RuntimeInstr", &Level3Parking::RuntimeInstr)
        .field("VehicleCtrls", &Level3Parking::VehicleCtrls)
        .field("WorkerCtrls", &Level3Parking::WorkerCtrls)
        .field("hitcounter", &Level3Parking::hitcounter)
        .op("Work", &Level3Parking::Work);
}

void Level3Parking::Start() {
    Worker->setLocalPosition(kWorkerStart);
    Worker->setLocalEulerAngles(kWorkerStartRotation);
}

void Level3Parking::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Van")) parkVan(body);
    if (body.compareTag("Player")) reachHammerSpot();
}

void Level3Parking::parkVan(GameObject& body) {
    VehicleCtrls->setActive(false);
    // The pose is read from this marker, so moving the marker in content moves the parking place
    // with it.
    park(gameObject(), body, ParkOrder::PlaceThenFreeze, markerPoseInWorld(gameObject()));
    startRoutine(NextTask());
}

Routine Level3Parking::NextTask() {
    co_await seconds(kWorkerOutSeconds);
    VanCam->setActive(false);
    WorkerCam->setActive(true);
    Worker->setActive(true);
    WorkerIndicator->setActive(true);
    WorkerCtrls->setActive(true);
}

void Level3Parking::reachHammerSpot() {
    GameObject& spot = gameObject();
    // With the volume off, the worker can't set this stage off again when AfterWork brings him
    // back.
    spot.requireComponent<BoxCollider>().setEnabled(false);
    childAt(spot, 0, "highlight").requireComponent<Renderer>().setEnabled(false);
    childAt(spot, 1, "second highlight").requireComponent<Renderer>().setEnabled(false);
    Worker->setActive(false);
    HammerWorker->setActive(true);
    WorkerCam->setActive(false);
    AnimCam->setActive(true);
    HammerBtn->setActive(true);
}

void Level3Parking::Work() {
    // From 0, the first three presses see 0, 1 and 2, swing the hammer and leave the counter at 3;
    // the fourth sees 3, which exceeds 2, and bursts the pipe.
    if (hitcounter > kHammerStrikes) {
        Pipe->requireComponent<Rigidbody>().setKinematic(false);
        // The counter stays at 3, so a further press would take this branch again and start a
        // second AfterWork; hiding the button prevents that.
        HammerBtn->setActive(false);
        Water->setActive(true);
        HammerWorker->requireComponent<Animator>().setTrigger(kBurstTrigger);
        startRoutine(AfterWork());
    } else {
        HammerWorker->requireComponent<Animator>().setTrigger(kHammerTrigger);
        ++hitcounter;
    }
}

// Counted from the burst, the fade starts at 2 seconds, the figures swap at 4, the text shows at 7
// and the doors begin to turn at 10. WorkerCtrls needs no step here because reachHammerSpot leaves
// it on.
Routine Level3Parking::AfterWork() {
    co_await seconds(kBeforeFadeSeconds);
    fader->requireComponent<Faderr>().FadeMe(kFadeSeconds);
    co_await seconds(kFadedOutSeconds);
    HammerWorker->setActive(false);
    AnimCam->setActive(false);
    WorkerCam->setActive(true);
    Worker->setActive(true);
    co_await seconds(kBeforeTextSeconds);
    showInstruction(*RuntimeInstr, kTakePipeText, kTakePipeTextSeconds);
    // Enabled together with the instruction, so the pipe's collider plays no part before the
    // player is told to fetch it.
    VanPipe->requireComponent<BoxCollider>().setEnabled(true);
    co_await seconds(kBeforeDoorsSeconds);
    rotateLocal(*LDoor, kLeftDoorOpen, kDoorSeconds);
    rotateLocal(*RDoor, kRightDoorOpen, kDoorSeconds);
}

}  // namespace digsite
