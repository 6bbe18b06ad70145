#pragma once
// Scenes by name. A load is requested at any time and takes effect at the end of the frame:
// every object not kept across loads is destroyed, then the new scene is built. A scene
// comes from a code builder registered under its name or, failing that, from the content
// provider (scene files). Preparing a scene must not touch the running one, so a scene
// that fails to load leaves the current scene as it was.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace digsite {

class Engine;

class SceneManager {
public:
    // Builds a scene's objects into the engine (as detached roots, then attached).
    using Builder = std::function<void(Engine&)>;
    // Prepares a scene: a builder, or an error text (the content error line).
    struct Prepared {
        Builder build;
        std::string error;
    };
    using Provider = std::function<Prepared(const std::string& name)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void add(std::string name, Builder builder);
    void setProvider(Provider provider) { provider_ = std::move(provider); }
    bool has(const std::string& name) const;

    // A script's request; journaled as "scene.load NAME". The last request of a frame wins.
    void load(std::string name);
    // Replaces the scene now (between frames; the runner's `scene` and app start-up).
    // False, with the error logged, when the scene cannot be prepared.
    bool loadNow(const std::string& name);
    // End-of-frame step.
    void applyPending();

    const std::string& current() const { return current_; }
    bool isLoadPending() const { return pending_.has_value(); }

private:
    Engine& engine_;
    std::map<std::string, Builder> builders_;
    Provider provider_;
    std::optional<std::string> pending_;
    std::string current_;
};

}  // namespace digsite
