// A content file as a level designer's slip or a damaged download may leave it: loaded as a
// scene and as a prefab of a content folder whose other prefabs are the shipped ones. When it
// builds, its objects go live and play a few frames with physics, as the game would run them.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Preferences.h"
#include "game/script_types.h"
#include "platform/content/scene_loader.h"
#include "platform/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/scene/handle.h"
#include "platform/scene/static_state.h"
#include "platform/services/consent_store.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

// scenes/ and prefabs/ of a scratch folder; the shipped prefabs are linked in so scenes can
// name them.
const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("digsite-content-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d / "scenes");
        fs::create_directories(d / "prefabs");
        for (const auto& entry : fs::directory_iterator(digsite::builtinContentDir() / "prefabs"))
            fs::create_symlink(entry.path(), d / "prefabs" / entry.path().filename());
        return d;
    }();
    return dir;
}

void play(const digsite::SceneLoader& loader, bool asScene) {
    using namespace digsite;
    // Set up as the app sets up a run (the scripts reach the store and the services).
    MemoryKeyValueStore store;
    Engine engine;
    engine.setStore(&store);
    Preferences::bindStore(&store);
    ServiceSettings services;
    services.consentStore = std::make_shared<MemoryConsentStore>();
    engine.setServices(makeHeadlessServices(engine, services));
    engine.setPhysics(std::make_unique<BulletWorld>(engine));
    struct Unbind {
        ~Unbind() {
            Preferences::bindStore(nullptr);
            resetStaticState();
        }
    } unbind;
    ContentBuild build =
        asScene ? loader.buildScene(engine, "Fuzz") : loader.buildPrefab(engine, "Fuzz");
    if (!build.ok()) return;
    std::vector<GameObject*> live;
    for (Handle<GameObject> h : build.roots)
        if (auto* root = h.get()) live.push_back(root);
    engine.attach(live);
    for (int frame = 0; frame < 3; ++frame) engine.runFrame(1.0f / 60);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace digsite;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* place : {"scenes/Fuzz.json", "prefabs/Fuzz.json"}) {
        std::ofstream out(folder() / place, std::ios::binary | std::ios::trunc);
        out << text;
    }
    const SceneLoader loader(gameTypes(), folder());
    play(loader, true);
    play(loader, false);
    return 0;
}
