#include "app/app.h"

#include "promo/promo_feed.h"

#include "backends/headless_http_client.h"
#include "core/Preferences.h"
#include "game/script_types.h"
#include "platform/physics/bullet_world.h"
#include "platform/scene/static_state.h"
#include "platform/store/key_value_store.h"

namespace digsite {

App::App(AppOptions options) : options_(std::move(options)) {
    promo::setFeedOverride("");  // a new app never inherits an earlier run's address
    if (!options_.types) options_.types = &gameTypes();
    if (!options_.contentDir.empty()) {
        loader_.emplace(*options_.types, options_.contentDir);
        SceneList list = loader_->readSceneList();
        if (!list.error.empty()) throw ContentError(list.error);
        sceneList_ = std::move(list.scenes);
    }
    if (!options_.storePath) memoryStore_ = std::make_unique<MemoryKeyValueStore>();
    // The consent outlives restarts like the package that keeps it on a device would.
    ServiceSettings& services = options_.services;
    if (services.dataDir.empty() && !services.consentStore)
        services.consentStore = std::make_shared<MemoryConsentStore>();
    // A new App is a fresh launch, whatever ran in this process before it.
    resetStaticState();
    build();
}

App::~App() {
    quit();
}

void App::build() {
    engine_ = std::make_unique<Engine>();
    Engine& engine = *engine_;
    if (options_.configure) options_.configure(engine);
    if (options_.storePath) {
        fileStore_ = std::make_unique<FileKeyValueStore>(*options_.storePath, engine.log());
        engine.setStore(fileStore_.get());
    } else {
        engine.setStore(memoryStore_.get());
    }
    Preferences::bindStore(&engine.store());
    std::unique_ptr<Services> services = makeHeadlessServices(engine, options_.services);
    if (options_.network)
        services->http = std::make_unique<HeadlessHttpClient>(engine, *services->clock);
    engine.setServices(std::move(services));
    engine.setPhysics(std::make_unique<BulletWorld>(engine));
    // Through the loader directly rather than SceneLoader::install, to keep the reason a load
    // failed (a script's LoadScene included): a scene that does not load is a content error
    // for whoever runs the app. Scenes built in code come first; the scene manager asks this
    // only for the others.
    engine.scenes().setProvider([this, &engine](const std::string& name) {
        SceneManager::Prepared prepared;
        if (loader_)
            prepared = loader_->prepare(engine, name);
        else
            prepared.error = "no scene named \"" + name + "\" (and no content folder)";
        if (!prepared.build) loadError_ = prepared.error;
        return prepared;
    });
}

void App::setPackageId(std::string packageId) {
    options_.services.packageId = std::move(packageId);
    replaceAppService();
}

void App::setPlatform(Platform platform) {
    options_.services.platform = platform;
    replaceAppService();
}

void App::replaceAppService() {
    if (!engine_) return;
    const ServiceSettings& s = options_.services;
    engine_->services().app = std::make_unique<HeadlessApp>(*engine_, s.packageId, s.platform);
}

bool App::loadScene(const std::string& name) {
    if (!engine_->scenes().loadNow(name)) return false;
    runFrame();
    return true;
}

bool App::start() {
    if (sceneList_.empty())
        throw ContentError(
            "no scene list: starting the app needs a content folder with scenes.json");
    return loadScene(sceneList_.front());
}

bool App::quit() {
    if (!engine_) return true;
    const bool flushed = engine_->store().flush();
    if (options_.beforeTearDown) options_.beforeTearDown(*engine_);
    // The engine first: its objects' OnDestroy hooks may still write to the store.
    engine_.reset();
    Preferences::bindStore(nullptr);
    fileStore_.reset();
    return flushed;
}

bool App::restart() {
    quit();
    resetStaticState();
    build();
    return start();
}

bool App::isQuitRequested() const {
    return engine_ && engine_->services().app && engine_->services().app->isQuitRequested();
}

std::optional<std::string> App::takeLoadError() {
    std::optional<std::string> error = std::move(loadError_);
    loadError_.reset();
    return error;
}

void App::setFeedUrl(std::string url) {
    feedUrl_ = std::move(url);
    promo::setFeedOverride(feedUrl_);
}

}  // namespace digsite
