/*
 * Builds each scene and prefab JSON file of one content folder in a throwaway engine and gathers
 * what went wrong into a CheckReport. The scene list is checked first, then the asset names of the
 * folder and its bases are collected, then the builds run and their asset uses are looked up among
 * those names. Errors and asset warnings pass through sets, so a fault met in several builds is
 * reported once. Only the folder's own scenes and prefabs are walked; a base's files are read
 * where a build refers to them.
 */
#include "platform/content/content_check.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "platform/content/content_folders.h"
#include "platform/content/scene_loader.h"
#include "platform/engine.h"
#include "platform/scene/game_object.h"

namespace digsite {

namespace {

// Stems of the JSON files in dir, sorted; none when dir does not exist.
std::vector<std::string> jsonFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // When dir cannot be opened the iterator equals the end, so the loop body does not run.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the report in the same order from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// An asset name matches a file by its name, its name without extension, or its path
// below the content folder with or without extension ("pictures/logo").
std::set<std::string> assetNames(const std::filesystem::path& dir) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::filesystem::path& p = it->path();
        // For pictures/ui/logo.png below dir the four inserts are logo.png, logo,
        // pictures/ui/logo.png and pictures/ui/logo.
        const std::filesystem::path relative = p.lexically_relative(dir);
        names.insert(p.filename().string());
        names.insert(p.stem().string());
        names.insert(relative.generic_string());
        names.insert((relative.parent_path() / relative.stem()).generic_string());
    }
    return names;
}

}  // namespace

CheckReport checkContent(const TypeRegistry& types, const std::filesystem::path& contentDir,
                         const SceneInspector& inspect) {
    CheckReport report;
    const SceneLoader loader(types, contentDir);
    std::set<std::string> seen;
    // A build drops repeats only within itself, so a broken prefab used by two scenes would be
    // listed twice without this set.
    auto addError = [&](const std::string& line) {
        if (seen.insert(line).second) report.errors.push_back(line);
    };

    const SceneList list = loader.readSceneList();
    if (!list.error.empty()) addError(list.error);
    for (std::size_t i = 0; i < list.scenes.size(); ++i)
        if (std::error_code ec;
            !std::filesystem::is_regular_file(loader.sceneFile(list.scenes[i]), ec))
            addError(formatContentError(
                (contentDir / "scenes.json").lexically_normal().string(),
                appendPointer("/scenes", i),
                "no scene file " + loader.sceneFile(list.scenes[i]).lexically_normal().string()));

    // Assets resolve in the folder, then its bases: a name any of them holds is found.
    std::string baseError;
    // The loader walks the same chain without asking for the reason, so a bad base.json is
    // reported from here.
    std::set<std::string> assets;
    for (const std::filesystem::path& folder : contentSearchPath(contentDir, &baseError))
        assets.merge(assetNames(folder));
    if (!baseError.empty()) addError(baseError);
    std::set<std::string> warned;
    auto take = [&](const ContentBuild& build) {
        for (const std::string& e : build.errors) addError(e);
        for (const ContentBuild::Asset& a : build.assets) {
            if (assets.contains(a.name)) continue;
            std::string line =
                formatContentError(a.file, a.pointer, "no file for asset \"" + a.name + "\"");
            if (warned.insert(line).second) report.warnings.push_back(std::move(line));
        }
    };
    // Each file in an engine of its own: no build sees another's objects.
    for (const std::string& name : jsonFiles(contentDir / "scenes")) {
        Engine engine;
        const ContentBuild build = loader.buildScene(engine, name);
        take(build);
        // A failed build hands over no roots, so there is nothing to inspect.
        if (inspect && build.ok()) {
            std::vector<GameObject*> roots;
            for (Handle<GameObject> h : build.roots)
                if (auto* root = h.get()) roots.push_back(root);
            inspect(roots, loader.sceneFile(name), report.warnings);
        }
        ++report.scenes;
    }
    for (const std::string& name : jsonFiles(contentDir / "prefabs")) {
        Engine engine;
        take(loader.buildPrefab(engine, name));
        ++report.prefabs;
    }
    return report;
}

}  // namespace digsite
