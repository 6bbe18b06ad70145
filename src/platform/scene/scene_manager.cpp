#include "platform/scene/scene_manager.h"

#include "platform/engine.h"

namespace digsite {

void SceneManager::add(std::string name, Builder builder) {
    // Adding a name again replaces its earlier builder.
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::has(const std::string& name) const {
    // With a provider set, this is true for every name, even one the provider then fails to
    // prepare.
    return builders_.contains(name) || static_cast<bool>(provider_);
}

void SceneManager::load(std::string name) {
    engine_.journal().record("scene.load " + name);
    pending_ = std::move(name);
}

bool SceneManager::loadNow(const std::string& name) {
    Builder build;
    if (auto it = builders_.find(name); it != builders_.end()) {
        build = it->second;
    } else if (provider_) {
        // Preparation comes before any object is destroyed, so the early return below leaves the
        // running scene and current_ untouched.
        Prepared prepared = provider_(name);
        if (!prepared.build) {
            engine_.log().error(prepared.error.empty()
                                    ? "scene \"" + name + "\" could not be loaded"
                                    : prepared.error);
            return false;
        }
        build = std::move(prepared.build);
    } else {
        engine_.log().error("no scene named \"" + name + "\"");
        return false;
    }

    // Iterates over a copy of the root list, so destroying roots cannot disturb the loop.
    for (GameObject* root : std::vector<GameObject*>(engine_.roots()))
        if (!root->keepsAcrossLoads()) engine_.destroyNow(*root);
    current_ = name;
    build(engine_);
    return true;
}

void SceneManager::applyPending() {
    if (!pending_) return;
    std::string name = std::move(*pending_);
    // Cleared before loading, so a load() made while the scene is being built stays pending for
    // the next applyPending(). A failed load is not retried.
    pending_.reset();
    loadNow(name);
}

}  // namespace digsite
