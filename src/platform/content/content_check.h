#pragma once
// `digsite check`: loads every scene and prefab of a content folder and reports every error,
// not only the first. Asset names that name no file are warnings only: headless runs need
// no pictures or sounds.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace digsite {

class GameObject;
class TypeRegistry;

struct CheckReport {
    std::vector<std::string> errors;    // "FILE: /json/pointer: what was expected"
    std::vector<std::string> warnings;  // the same form
    int scenes = 0;                     // files checked
    int prefabs = 0;
};

// Looks further at each built scene's roots (the window's text measuring) and adds warnings.
using SceneInspector =
    std::function<void(const std::vector<GameObject*>& roots, const std::filesystem::path& file,
                       std::vector<std::string>& warnings)>;

CheckReport checkContent(const TypeRegistry& types, const std::filesystem::path& contentDir,
                         const SceneInspector& inspect = {});

}  // namespace digsite
