#pragma once
// Scenes and prefabs from the content folder (docs/content.md has the format).
//
// Loading never half-succeeds: a scene is built into detached roots, every reference is
// resolved once the whole scene exists, and only then does the scene manager attach the
// roots (and the first hook runs). On any content error the detached objects are discarded
// unseen and the running scene stays as it was. Errors are collected, not stopped at, so
// `digsite check` can list every one; a load reports the first.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/type_registry.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_manager.h"

namespace digsite {

class Engine;

// The game's own content. An installed program finds it beside itself (bin/digsite and
// share/digsite under one prefix: DIGSITE_INSTALL_CONTENT_FROM_BIN), so it runs from any
// prefix and from a staging tree; a program in the build tree has no such folder and uses the
// source tree's content/ (the DIGSITE_CONTENT_DIR build setting).
std::filesystem::path builtinContentDir();

struct SceneList {
    std::vector<std::string> scenes;  // in build order; the first starts the app
    std::string error;                // the content error line, empty when readable
};

// A build of one scene or prefab.
struct ContentBuild {
    std::vector<Handle<GameObject>> roots;  // detached roots; none when there were errors
    std::vector<std::string> errors;        // "FILE: /json/pointer: what was expected", each once
    struct Asset {
        std::string file;
        std::string pointer;
        std::string name;
    };
    std::vector<Asset> assets;  // every asset name met, for check's warnings
    bool ok() const { return errors.empty(); }
};

class SceneLoader {
public:
    // types must outlive the loader and everything it loads (buttons keep its operations).
    SceneLoader(const TypeRegistry& types, std::filesystem::path contentDir);

    const std::filesystem::path& contentDir() const { return contentDir_; }
    const TypeRegistry& types() const { return *types_; }

    // contentDir/scenes.json.
    SceneList readSceneList() const;
    // The folder's own scenes/NAME.json, else its base folder's (a line-up shares the
    // menus it does not change); the folder's own path when neither exists.
    std::filesystem::path sceneFile(const std::string& name) const;
    // The folder's own prefabs/NAME.json, else its base folder's (content_folders.h); the
    // folder's own path when neither exists, for the error to name.
    std::filesystem::path prefabFile(const std::string& name) const;
    // parts/NAME.json, the folder's own or its base's: a piece of a scene kept in a file of
    // its own.
    std::filesystem::path partFile(const std::string& name) const;

    // Builds contentDir/scenes/NAME.json into engine as detached roots, references resolved
    // against them (and against roots kept across loads). No hook runs. On errors the built
    // objects are handed to Engine::destroy and roots is empty.
    ContentBuild buildScene(Engine& engine, const std::string& name) const;
    // Builds prefab NAME alone, as one detached root (check and tests).
    ContentBuild buildPrefab(Engine& engine, const std::string& name) const;

    // For SceneManager: the scene must be in scenes.json; the builder attaches the roots.
    SceneManager::Prepared prepare(Engine& engine, const std::string& name) const;
    // Makes engine.scenes() load scene files through a copy of this loader.
    void install(Engine& engine) const;

private:
    const TypeRegistry* types_;
    std::filesystem::path contentDir_;
    std::vector<std::filesystem::path> search_;  // contentDir_, then its bases
};

}  // namespace digsite
