/*
 * Parks the machine above a "Loader" trigger body and hands play to another machine after a pause.
 * The trigger handler parks at once and starts the routine; the routine waits, then changes input,
 * cameras, instruction and controls in one go.
 */
#include "missions/parking/Level4Parking.h"

#include "missions/parking/park_steps.h"
#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"

namespace digsite {

using namespace missions;

namespace {

constexpr float kHandOverSeconds = 3.0f;
constexpr const char* kPickerText =
    "Pick the pipe from loader using magnet and place it between buildings";
constexpr int kPickerTextSeconds = 6;

}  // namespace

void Level4Parking::describe(TypeBuilder<Level4Parking>& type) {
    type.field("LoaderCam", &Level4Parking::LoaderCam)
        .field("Magnetpicker", &Level4Parking::Magnetpicker)
        .field("MagnetPickerCam", &Level4Parking::MagnetPickerCam)
        .field("RuntimeInstr", &Level4Parking::RuntimeInstr)
        .field("pickerCtrls", &Level4Parking::pickerCtrls);
}

void Level4Parking::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (!body.compareTag("Loader")) return;
    // The marker's world position is written into the machine's local position, so the two
    // coincide when the machine's parent has no offset, turn or scale of its own.
    park(gameObject(), body, ParkOrder::FreezeThenPlace, markerPoseAsLocal(gameObject()));
    startRoutine(NextTask());
}

Routine Level4Parking::NextTask() {
    // During the wait the loader is already frozen and without input, while the cameras are still
    // as they were.
    co_await seconds(kHandOverSeconds);
    setDriverInput(*Magnetpicker, true);
    LoaderCam->setActive(false);
    MagnetPickerCam->setActive(true);
    showInstruction(*RuntimeInstr, kPickerText, kPickerTextSeconds);
    pickerCtrls->setActive(true);
}

}  // namespace digsite
