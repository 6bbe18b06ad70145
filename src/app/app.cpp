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
        std::optional<std::string> lineUp;
        if (AppService* app = engine.services().app.get()) lineUp = app->takeLineUpSwitch();
        if (lineUp)
            prepared = prepareInLineUp(engine, *lineUp, name);
        else if (loader_)
            prepared = loader_->prepare(engine, name);
        else
            prepared.error = "no scene named \"" + name + "\" (and no content folder)";
        if (!prepared.build) loadError_ = prepared.error;
        return prepared;
    });
}

SceneManager::Prepared App::prepareInLineUp(Engine& engine, const std::string& name,
                                            const std::string& scene) {
    const std::optional<LineUp> folders =
        options_.lineUps ? options_.lineUps(name) : std::optional<LineUp>();
    if (!folders) {
        engine.log().warning(
            "no line-up \"" + name + "\" to switch to: this run plays " +
            (options_.services.lineUp.empty() ? "one content folder" : options_.services.lineUp));
        if (!loader_) return {nullptr, "no scene named \"" + scene + "\" (and no content folder)"};
        return loader_->prepare(engine, scene);
    }
    SceneLoader loader(*options_.types, folders->contentDir);
    SceneList list = loader.readSceneList();
    if (!list.error.empty()) return {nullptr, list.error};
    SceneManager::Prepared prepared = loader.prepare(engine, scene);
    if (!prepared.build) return prepared;
    prepared.build = [this, name, folders = *folders, loader = std::move(loader),
                      scenes = std::move(list.scenes),
                      build = std::move(prepared.build)](Engine& e) mutable {
        // The scene before has gone (its OnDestroy hooks wrote to its own store): flush that
        // store and take up this line-up's before anything of the new scene wakes.
        e.store().flush();
        auto store = std::make_unique<FileKeyValueStore>(folders.storePath, e.log());
        e.setStore(store.get());
        Preferences::bindStore(&e.store());
        fileStore_ = std::move(store);
        loader_ = std::move(loader);
        sceneList_ = std::move(scenes);
        options_.contentDir = folders.contentDir;
        options_.storePath = folders.storePath;
        options_.services.lineUp = name;
        replaceAppService();
        e.log().info("line-up " + name + ": " + folders.contentDir.string() + ", progress in " +
                     folders.storePath.string());
        build(e);
    };
    return prepared;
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
    engine_->services().app =
        std::make_unique<HeadlessApp>(*engine_, s.packageId, s.platform, s.lineUp);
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
