#pragma once
// One run of the game: an Engine with its headless services, Bullet physics and the
// key-value store, scenes from a content folder, and the build's scene list. A restart tears
// all of that down and builds it again over the same store file, as quitting and relaunching
// on a device does; the App object itself is the device: it keeps the store file, the
// remembered advertising consent and the build settings.
//
// A switch of line-up (the main menu's) is a reload rather than a relaunch: the next scene
// comes from the other line-up's folder and the progress from its store, on the same engine,
// window and services (the advertising consent is the one this run began with).
//
// The App never starts a scene by itself: start() (the game's launch) and restart() load the
// first scene of the list, loadScene() any scene. A scenario begins with an app that has
// loaded nothing, so its first `scene` command is the first thing the game does.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/content/scene_loader.h"
#include "platform/engine.h"
#include "platform/services/services.h"
#include "session/game_session.h"

namespace digsite {

class KeyValueStore;

// A fault in the content folder that stops the app before any scene: what() is the content
// error line ("content/scenes.json: /scenes: ...").
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AppOptions {
    // The content folder (scenes.json, scenes/, prefabs/); empty for none, so only scenes
    // built in code (see configure) load.
    std::filesystem::path contentDir;
    // The store file, reopened at every start; none keeps an in-memory store for the App's
    // life instead, so a restart still finds what the last run stored.
    std::optional<std::filesystem::path> storePath;
    // Every type content can name; nullptr for the game's (gameTypes()). Tests add probes.
    const TypeRegistry* types = nullptr;
    // Real frame time of runFrame().
    float frameSeconds = 1.0f / 60.0f;
    // Package id and platform, and where the advertising consent is remembered. With neither
    // a data folder nor a consent store, the App remembers it in memory for its own life.
    ServiceSettings services;
    // HTTP to real servers (a HeadlessHttpClient at every start, in place of the headless
    // services' FakeHttpClient): headless runs check content and the feed against them.
    bool network = true;
    // Called on every new Engine first of all, before the store opens (so a log sink set here
    // sees the store's warnings) and before any scene loads; tests register code-built scenes
    // here. A restart calls it again for the new Engine.
    std::function<void(Engine&)> configure;
    // Called when quitting, after the store flush and before the engine is torn down: the
    // last moment its journal can be read.
    std::function<void(Engine&)> beforeTearDown;
    // The line-ups the player may switch between on the main menu (AppService::switchLineUp):
    // the folders of the one named, nothing for a name that is none. Unset: the run has one
    // content folder and store (--content, --store) and no switch. services.lineUp names the
    // line-up the run starts on, whose folders contentDir and storePath are.
    std::function<std::optional<LineUp>(const std::string& name)> lineUps;
};

class App final : public GameSession {
public:
    // Builds the first Engine; loads no scene. Throws ContentError when the content folder's
    // scene list is unreadable.
    explicit App(AppOptions options);
    // Quits (flushing the store) if still running.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Only while running (until quit()).
    Engine& engine() override { return *engine_; }
    bool isRunning() const { return engine_ != nullptr; }
    const AppOptions& options() const { return options_; }
    const TypeRegistry& types() const { return *options_.types; }
    // The scenes of the build in order (scenes.json); empty without a content folder.
    const std::vector<std::string>& sceneList() const { return sceneList_; }

    // ---- settings: they hold for the rest of the App's life, restarts included ----
    // The cross-promotion feed address the next scene start reads; empty for the built-in.
    const std::string& feedUrl() const { return feedUrl_; }
    // Points every cross-promotion feed of the next scene starts at url (empty: the settings).
    void setFeedUrl(std::string url);
    // The app identity the scripts see from now on.
    void setPackageId(std::string packageId);
    void setPlatform(Platform platform);

    // ---- running ----
    // Replaces the current scene with NAME now and runs the frame in which it starts. False,
    // with the reason in takeLoadError(), when the scene could not be prepared; the current
    // scene then stays as it was and no frame runs.
    bool loadScene(const std::string& name);
    // Loads the first scene of the list (see loadScene). Throws ContentError without a list.
    bool start();
    void runFrame() { engine_->runFrame(options_.frameSeconds); }
    // Quits (flush, tear down), resets static script state and starts again from the first
    // scene with the same store. Same result as start().
    bool restart();
    // Flushes the store and tears the engine down (OnDisable/OnDestroy run). False when the
    // flush failed; the store wrote the reason to the log.
    bool quit();
    // Whether the game asked to quit (the app service's quit) since this run started.
    bool isQuitRequested() const override;

    // The reason the last failed scene load gave (a script's LoadScene included), once.
    std::optional<std::string> takeLoadError() override;

private:
    void build();
    void replaceAppService();
    // The next scene from the line-up `name`: prepared from its folder, and its store taken up
    // as the scene builds, once the scene before has gone with the store it wrote.
    SceneManager::Prepared prepareInLineUp(Engine& engine, const std::string& name,
                                           const std::string& scene);

    AppOptions options_;
    std::optional<SceneLoader> loader_;
    std::vector<std::string> sceneList_;
    std::string feedUrl_;
    std::unique_ptr<KeyValueStore> memoryStore_;  // the store when there is no store file
    std::unique_ptr<KeyValueStore> fileStore_;    // reopened by every build()
    std::unique_ptr<Engine> engine_;
    std::optional<std::string> loadError_;
};

}  // namespace digsite
