#include "game/script_types.h"

#include "core/AdsInitializer.h"
#include "core/GameManager.h"
#include "core/KeepAcrossScenes.h"
#include "core/LevelManager.h"
#include "core/LevelSelection.h"
#include "core/LoadingScene.h"
#include "core/MainMenuUI.h"
#include "core/PrivacyPolicyController.h"
#include "core/SplashScene.h"
#include "platform/content/type_registry.h"
#include "platform/scene/static_state.h"

namespace digsite {

const TypeRegistry& gameTypes() {
    static const TypeRegistry* types = [] {
        auto* registry = new TypeRegistry;  // never freed: components may outlive main's locals
        registerBuiltinTypes(*registry);
        registerScriptTypes(*registry);
        return registry;
    }();
    return *types;
}

void registerScriptTypes(TypeRegistry& types) {
    // Game flow and progress.
    types.add<SplashScene>();
    types.add<PrivacyPolicyController>();
    types.add<AdsInitializer>();
    types.add<KeepAcrossScenes>();
    types.add<MainMenuUI>();
    types.add<LevelSelection>();
    types.add<LoadingScene>();
    types.add<load>();
    types.add<GameManager>();
    types.add<LevelManager>();
    registerStaticReset(&KeepAcrossScenes::resetStatics);
    registerStaticReset(&GameManager::resetStatics);
}

}  // namespace digsite
