/*
 * Ties the names that content uses to the C++ component types. The first call to gameTypes() fills
 * one registry with the built-in types and then the scripts, and later calls return that same
 * registry. registerScriptTypes() also hands over the functions that clear the scripts' static
 * state, so a script's type and its reset are registered together.
 */
#include "game/script_types.h"

#include "core/AdsInitializer.h"
#include "core/GameManager.h"
#include "core/KeepAcrossScenes.h"
#include "core/LevelManager.h"
#include "core/LevelSelection.h"
#include "core/LineUpSwitch.h"
#include "core/LoadingScene.h"
#include "core/MainMenuUI.h"
#include "core/MenuNotice.h"
#include "core/PrivacyPolicyController.h"
#include "core/SettingsScreen.h"
#include "core/SplashScene.h"
#include "core/VersionLabel.h"
#include "level/ActivateWhenInactive.h"
#include "level/AutoType.h"
#include "level/BestTime.h"
#include "level/DeactivateOnStart.h"
#include "level/Faderr.h"
#include "level/InstructOnStart.h"
#include "level/LevelCast.h"
#include "level/LevelStartingMechanism.h"
#include "level/MachineControls.h"
#include "level/MissionUI.h"
#include "level/PiecesLeft.h"
#include "level/RunTimeInst.h"
#include "level/TaskLine.h"
#include "level/Timer.h"
#include "level/level6.h"
#include "level/levelstrt.h"
#include "level/maptarget.h"
#include "machines/BuildozerControl.h"
#include "machines/ExcavatorControl.h"
#include "machines/MagneticpickerControl.h"
#include "machines/MoveCamera.h"
#include "machines/WheelMover.h"
#include "missions/earthworks/Digging.h"
#include "missions/earthworks/GravelPlaceDetector.h"
#include "missions/earthworks/GravelToRoller.h"
#include "missions/earthworks/NEWDIGING.h"
#include "missions/earthworks/NEWJAW.h"
#include "missions/earthworks/newplanner.h"
#include "missions/earthworks/onsceneobjectexcavator.h"
#include "missions/markers/Ponit.h"
#include "missions/markers/child.h"
#include "missions/markers/endpoint.h"
#include "missions/markers/endpoint2.h"
#include "missions/markers/gameend.h"
#include "missions/markers/modeonof.h"
#include "missions/markers/openclosegate.h"
#include "missions/markers/treenextpoint.h"
#include "missions/parking/BuldozerHandMechanim.h"
#include "missions/parking/BuldozerWorker.h"
#include "missions/parking/Lev8Parking.h"
#include "missions/parking/Level3Parking.h"
#include "missions/parking/Level4Parking.h"
#include "missions/parking/MixtureParking.h"
#include "missions/parking/Parking.h"
#include "missions/parking/parkinglevelcomplete.h"
#include "missions/pipes/HydrantPick.h"
#include "missions/pipes/LoaderPipe.h"
#include "missions/pipes/OntriggerDestroyMe.h"
#include "missions/pipes/PipeLoading.h"
#include "missions/pipes/PipeMechanismL2.h"
#include "missions/pipes/PipeUnloading.h"
#include "missions/pipes/VanPipe.h"
#include "missions/snow/ChildCounter.h"
#include "missions/snow/EnemyLeft.h"
#include "missions/snow/MapDestroyingItem.h"
#include "missions/snow/sNOWdetect.h"
#include "missions/snow/snowleft.h"
#include "platform/content/type_registry.h"
#include "platform/scene/static_state.h"
#include "promo/CrossPromo.h"
#include "promo/PromoBanner.h"
#include "promo/PromoIcon.h"
#include "promo/TestPromo.h"
#include "promo/adManagerTesting.h"

namespace digsite {

const TypeRegistry& gameTypes() {
    // The language runs this initialiser once, even when two threads make the first call together.
    // Nothing called while the registry is being filled may call gameTypes() itself: entering the
    // initialiser again from within is undefined behaviour.
    static const TypeRegistry* types = [] {
        auto* registry = new TypeRegistry;  // never freed: components may outlive main's locals
        // Both calls fill the same registry before any caller can see it. Callers then get it as
        // const, so types are added here and not through the returned reference.
        registerBuiltinTypes(*registry);
        registerScriptTypes(*registry);
        return registry;
    }();
    return *types;
}

// A new script needs its header included above and an add line here; one that keeps static state
// needs a reset line at the end as well. The function has no guard against a second call: that it
// runs once is owed to the static in gameTypes().
void registerScriptTypes(TypeRegistry& types) {
    // Game flow and progress.
    types.add<SplashScene>();
    types.add<PrivacyPolicyController>();
    types.add<AdsInitializer>();
    types.add<KeepAcrossScenes>();
    types.add<MainMenuUI>();
    types.add<VersionLabel>();
    types.add<LevelSelection>();
    types.add<LoadingScene>();
    // `load` and, further down, `PanelSwitch` have no header of their own name above; they arrive
    // through a header included for something else. Check for them before removing an include.
    types.add<load>();
    types.add<GameManager>();
    types.add<LevelManager>();
    // Level set-up and guidance.
    types.add<LevelStartingMechanism>();
    types.add<levelstrt>();
    // No name is passed to add(), so the registry has to take it from the type itself. Treat a
    // class name as part of the content format, odd spelling and case included: renaming one means
    // checking the content that names it.
    types.add<level6>();
    types.add<maptarget>();
    types.add<RunTimeInst>();
    types.add<TaskLine>();
    types.add<BestTime>();
    types.add<SettingsScreen>();
    types.add<PanelSwitch>();
    types.add<LineUpSwitch>();
    types.add<MenuNotice>();
    types.add<MachineControls>();
    types.add<Timer>();
    types.add<ActivateWhenInactive>();
    types.add<LevelCast>();
    types.add<InstructOnStart>();
    types.add<DeactivateOnStart>();
    types.add<PiecesLeft>();
    types.add<MissionUI>();
    // No script calls AutoType; this entry is what lets level content bind it. A search for
    // callers therefore does not tell whether an entry in this list can go.
    types.add<AutoType>();
    types.add<Faderr>();
    // Machine controls.
    types.add<ExcavatorControl>();
    types.add<BuildozerControl>();
    types.add<MagneticpickerControl>();
    types.add<MoveCamera>();
    types.add<WheelMover>();
    // Earthworks missions.
    types.add<NEWDIGING>();
    types.add<NEWJAW>();
    types.add<newplanner>();
    types.add<onsceneobjectexcavator>();
    types.add<Digging>();
    types.add<GravelToRoller>();
    types.add<GravelPlaceDetector>();
    // Snow clearing.
    types.add<sNOWdetect>();
    types.add<EnemyLeft>();
    types.add<snowleft>();
    types.add<ChildCounter>();
    types.add<MapDestroyingItem>();
    // Route markers and gates.
    types.add<treenextpoint>();
    types.add<openclosegate>();
    types.add<endpoint>();
    // Similar names are separate types, here as with Digging and NEWDIGING: each has its own
    // header and its own entry, and one does not stand in for the other.
    types.add<endpoint2>();
    types.add<gameend>();
    types.add<child>();
    types.add<modeonof>();
    types.add<Ponit>();
    // Pipe and hydrant missions.
    types.add<OntriggerDestroyMe>();
    types.add<PipeMechanismL2>();
    types.add<VanPipe>();
    types.add<LoaderPipe>();
    types.add<HydrantPick>();
    types.add<PipeLoading>();
    types.add<PipeUnloading>();
    // Parking and bulldozer missions.
    types.add<Parking>();
    types.add<Level3Parking>();
    types.add<Level4Parking>();
    types.add<Lev8Parking>();
    types.add<MixtureParking>();
    types.add<parkinglevelcomplete>();
    types.add<BuldozerHandMechanim>();
    types.add<BuldozerWorker>();
    // Cross-promotion and advertising.
    types.add<CrossPromo>();
    // The promotion scripts are added without any condition, so content that names them still
    // finds its types in a desktop build, which shows no advertisements.
    types.add<PromoBanner>();
    types.add<PromoIcon>();
    types.add<TestPromo>();
    types.add<adManagerTesting>();
    // Static members outlive the objects of a scene, so without a reset their values would carry
    // over. These are addresses of static functions and need no live instance when they are
    // called.
    registerStaticReset(&KeepAcrossScenes::resetStatics);
    registerStaticReset(&GameManager::resetStatics);
    registerStaticReset(&LineUpSwitch::resetStatics);
    registerStaticReset(&EnemyLeft::resetStatics);
    registerStaticReset(&CrossPromo::resetStatics);
    registerStaticReset(&PromoBanner::resetStatics);
    registerStaticReset(&PromoIcon::resetStatics);
}

}  // namespace digsite
