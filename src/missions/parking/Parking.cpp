/*
 * Parks an excavator or a bulldozer at a pose set by content and starts the follow-up for that
 * machine. The excavator's follow-up is a plain switch to the worker, done within the trigger
 * call. The bulldozer's is a chain of tweens in which the end of one starts the next: the level's
 * own method picks the targets, slidePiston passes the hand's target on, and turnHand finishes by
 * showing the work button.
 */
#include "missions/parking/Parking.h"

#include "missions/parking/park_steps.h"
#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/log/format.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"

namespace digsite {

using namespace missions;

namespace {

constexpr const char* kWorkerText = "Go near the buldozer hand and stand in it's hand";
constexpr int kWorkerTextSeconds = 6;

// Length of each step: on level 1 piston and hand take 1 + 1 = 2 seconds before the work button
// shows; on level 2 the pivot's swing makes it 3.
constexpr float kArmStepSeconds = 1.0f;
constexpr glm::vec3 kLevelOnePiston{0.0f, -0.82f, 0.0f};
constexpr glm::vec3 kLevelOneHand{18.7f, 0.0f, 0.0f};
// In degrees; 307.9 is the same orientation as -52.1, since 307.9 - 360 = -52.1.
constexpr float kLevelTwoPivotX = 307.9f;
constexpr glm::vec3 kLevelTwoPiston{0.0f, -0.39f, 0.0f};
constexpr glm::vec3 kLevelTwoHand{34.7f, 0.0f, 0.0f};

}  // namespace

void Parking::describe(TypeBuilder<Parking>& type) {
    type.field("RuntimeInstr", &Parking::RuntimeInstr)
        .field("Pos", &Parking::Pos)
        .field("Rot", &Parking::Rot)
        .field("ExcCtrl", &Parking::ExcCtrl)
        .field("WorkerCtrl", &Parking::WorkerCtrl)
        .field("VehicleCtrl", &Parking::VehicleCtrl)
        .field("PlayerSurvivalCollid", &Parking::PlayerSurvivalCollid)
        .field("Worker", &Parking::Worker)
        .field("WorkerCam", &Parking::WorkerCam)
        .field("ExcavCam", &Parking::ExcavCam)
        .field("WorkerIndicator", &Parking::WorkerIndicator)
        .field("pivot", &Parking::pivot)
        .field("piston", &Parking::piston)
        .field("hand", &Parking::hand)
        .field("AnimCam", &Parking::AnimCam)
        .field("BuldCam", &Parking::BuldCam)
        .field("WorkBtn", &Parking::WorkBtn)
        .op("ExcavNextTask", &Parking::ExcavNextTask)
        .op("BulNextTask", &Parking::BulNextTask);
}

void Parking::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Excavator")) {
        // The marker's own pose plays no part here: Pos and Rot are relative to the machine's
        // parent.
        park(gameObject(), body, ParkOrder::FreezeThenPlace, localPose(Pos, Rot));
        ExcavNextTask();
    }
    if (body.compareTag("Buldozer")) {
        park(gameObject(), body, ParkOrder::FreezeThenPlace, localPose(Pos, Rot));
        BulNextTask();
    }
}

void Parking::ExcavNextTask() {
    ExcavCam->setActive(false);
    ExcCtrl->setActive(false);
    VehicleCtrl->setActive(false);
    WorkerCtrl->setActive(true);
    WorkerCam->setActive(true);
    if (currentLevel() == 1) PlayerSurvivalCollid->setActive(true);
    Worker->setActive(true);
    WorkerIndicator->setActive(true);
    showInstruction(*RuntimeInstr, kWorkerText, kWorkerTextSeconds);
}

void Parking::BulNextTask() {
    BuldCam->setActive(false);
    AnimCam->setActive(true);
    // At a level other than 1 and 2 neither motion starts, so the work button is not switched on
    // from here.
    if (currentLevel() == 1) levelOneArmMotion();
    if (currentLevel() == 2) levelTwoArmMotion();
}

// Each motion starts when the one before it has ended.
void Parking::levelOneArmMotion() {
    slidePiston(kLevelOnePiston, kLevelOneHand);
}

void Parking::levelTwoArmMotion() {
    // Read before the tween starts, so that Y and Z go into the target unchanged and X alone gets
    // a new value.
    const glm::vec3 pivotNow = pivot->localEulerAngles();
    log().info("XPos" + formatNumber(pivotNow.x));
    rotateLocal(*pivot, {kLevelTwoPivotX, pivotNow.y, pivotNow.z}, kArmStepSeconds,
                [this] { slidePiston(kLevelTwoPiston, kLevelTwoHand); });
}

void Parking::slidePiston(const glm::vec3& pistonTo, const glm::vec3& handTo) {
    // handTo is copied into the callback, which runs when the slide ends and so must not depend on
    // the caller's argument still existing.
    moveLocal(*piston, pistonTo, kArmStepSeconds, [this, handTo] { turnHand(handTo); });
}

void Parking::turnHand(const glm::vec3& handTo) {
    rotateLocal(*hand, handTo, kArmStepSeconds, [this] { WorkBtn->setActive(true); });
}

}  // namespace digsite
