/*
 * Turns the stored level number into a scene ready to drive: one switch picks the case, and each
 * case gives its machine to the minimap through Map and to the player through switchOnDriverInput,
 * then switches on panels and a camera. Nothing here switches an object off or activates a
 * machine, so whatever else the scene has on stays on, and the driven machine has to be made
 * active elsewhere. A case dereferences just the fields it names. The helpers look their component
 * up with requireComponent at each call, so the object behind a field has to carry the matching
 * one.
 */
#include "level/LevelStartingMechanism.h"
#include "platform/scene/game_object.h"

#include <stdexcept>
#include <string>

#include <glm/vec3.hpp>

#include "core/Preferences.h"
#include "level/RunTimeInst.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/services/minimap.h"
#include "platform/services/services.h"

namespace digsite {

namespace {

// Both values are relative to the object's parent, so a prop's numbers hold only for the parent
// they were chosen under; moving it below a differently placed parent shifts it on the site.
// Angles are in degrees.
void place(GameObject& object, const glm::vec3& localPosition, const glm::vec3& localDegrees) {
    object.setLocalPosition(localPosition);
    object.setLocalEulerAngles(localDegrees);
}

}  // namespace

void LevelStartingMechanism::describe(TypeBuilder<LevelStartingMechanism>& type) {
    using T = LevelStartingMechanism;
    type.field("map", &T::map)
        .field("Excavator", &T::Excavator)
        .field("Buldozer", &T::Buldozer)
        .field("MobileMagnetCrane", &T::MobileMagnetCrane)
        .field("MagnetPicker", &T::MagnetPicker)
        .field("Van", &T::Van)
        .field("Loader", &T::Loader)
        .field("Mixture", &T::Mixture)
        .field("ExcavatorCam", &T::ExcavatorCam)
        .field("MobileMagnetCraneCam", &T::MobileMagnetCraneCam)
        .field("MagnetPickerCam", &T::MagnetPickerCam)
        .field("VanCam", &T::VanCam)
        .field("LoaderCam", &T::LoaderCam)
        .field("MixtureCam", &T::MixtureCam)
        .field("Lev2Indicator", &T::Lev2Indicator)
        .field("Lev2Pipe", &T::Lev2Pipe)
        .field("Lev4Pipe", &T::Lev4Pipe)
        .field("Lev7Indicator", &T::Lev7Indicator)
        .field("Lev8Pipes", &T::Lev8Pipes)
        .field("RuntimeInstruct", &T::RuntimeInstruct)
        .field("VehicleCtrl", &T::VehicleCtrl)
        .field("ExcCtrl", &T::ExcCtrl)
        .field("PickerCtrl", &T::PickerCtrl)
        .op("Map", &T::Map);
}

// Each level's steps run in one frame, in the order of its row: machine, panels, camera,
// props, and the instruction last.
void LevelStartingMechanism::Start() {
    // The number is read once, at scene start, so changing the stored level later does not redo
    // this set-up.
    switch (Preferences::Instance()->Level()) {
        case 1:
            Map(Excavator);
            switchOnDriverInput(*Excavator);
            ExcCtrl->setActive(true);
            VehicleCtrl->setActive(true);
            ExcavatorCam->setActive(true);
            // The bulldozer is only a prop here: it gets a pose but no driver input, and level 2
            // parks the same object somewhere else.
            place(*Buldozer, {146.6385f, -2.205663f, 129.071f}, {-0.001f, 1.83f, 0.0f});
            showInstruction("Drive the excavator to the site and dig the defected place", 8);
            break;
        case 2:
            Map(MobileMagnetCrane);
            switchOnDriverInput(*MobileMagnetCrane);
            VehicleCtrl->setActive(true);
            ExcCtrl->setActive(true);
            MobileMagnetCraneCam->setActive(true);
            place(*Lev2Pipe, {-23.58f, 2.66f, 0.65f}, {0.0f, 43.36f, 0.0f});
            place(*Buldozer, {122.546f, -2.206f, 69.748f}, {0.0f, 0.0f, 0.0f});
            Lev2Indicator->setActive(true);
            // Enabled once the pipe stands in its place, so its trigger is live from the first
            // physics step of play and never fires where the pipe was authored.
            Lev2Pipe->requireComponent<BoxCollider>().setEnabled(true);
            showInstruction("Drive the magnet excavator to the site", 4);
            break;
        case 3:
            Map(Van);
            switchOnDriverInput(*Van);
            VehicleCtrl->setActive(true);
            VanCam->setActive(true);
            showInstruction("Drive the Van to the colonial house", 4);
            break;
        case 4:
            Map(Loader);
            switchOnDriverInput(*Loader);
            VehicleCtrl->setActive(true);
            LoaderCam->setActive(true);
            Lev4Pipe->setActive(true);
            // Level 4 uses the magnet picker as a parked prop, turned -90 degrees about y. Level 5
            // drives it from whatever pose the scene gives it, because this case does not run
            // there.
            place(*MagnetPicker, {110.0259f, -2.159f, 60.759f}, {0.0f, -90.0f, 0.0f});
            showInstruction("Drive the Loader to the colonial house", 4);
            break;
        case 5:
            Map(MagnetPicker);
            switchOnDriverInput(*MagnetPicker);
            VehicleCtrl->setActive(true);
            // This is the one level that switches on PickerCtrl, and it leaves ExcCtrl alone.
            PickerCtrl->setActive(true);
            MagnetPickerCam->setActive(true);
            showInstruction("Pick the hydrant and drive to the place", 6);
            break;
        case 6:
            Map(Excavator);
            switchOnDriverInput(*Excavator);
            ExcCtrl->setActive(true);
            VehicleCtrl->setActive(true);
            ExcavatorCam->setActive(true);
            break;
        case 7:
            Map(MobileMagnetCrane);
            switchOnDriverInput(*MobileMagnetCrane);
            VehicleCtrl->setActive(true);
            ExcCtrl->setActive(true);
            MobileMagnetCraneCam->setActive(true);
            Lev7Indicator->setActive(true);
            break;
        case 8:
            Map(Loader);
            switchOnDriverInput(*Loader);
            VehicleCtrl->setActive(true);
            LoaderCam->setActive(true);
            Lev8Pipes->setActive(true);
            break;
        case 9:
            // Same set-up as level 7, without the indicator.
            Map(MobileMagnetCrane);
            switchOnDriverInput(*MobileMagnetCrane);
            VehicleCtrl->setActive(true);
            ExcCtrl->setActive(true);
            MobileMagnetCraneCam->setActive(true);
            break;
        case 10:
            Map(Mixture);
            switchOnDriverInput(*Mixture);
            VehicleCtrl->setActive(true);
            MixtureCam->setActive(true);
            break;
        default:  // not a level of this line-up: nothing to set up
            break;
    }
}

// The handle is dereferenced at once, so target has to name an existing object when this is
// called.
void LevelStartingMechanism::Map(Ref<GameObject> target) {
    map->requireComponent<Minimap>().follow(*target);
}

// Sets the control flag and nothing else; the engine is not started here, whereas levelstrt also
// calls setEngineRunning for its bulldozer and excavator.
void LevelStartingMechanism::switchOnDriverInput(GameObject& machine) {
    machine.requireComponent<VehicleController>().setCanControl(true);
}

// The seconds are real time and count from this call: level 1's 8 seconds run from scene start,
// even while the briefing holds the game, not from the moment play begins.
void LevelStartingMechanism::showInstruction(const char* text, int seconds) {
    RuntimeInstruct->requireComponent<RunTimeInst>().ShowInst(text, seconds);
}

}  // namespace digsite
