#pragma once
// `digsite check`: loads every scene and prefab of a content folder and reports every error,
// not only the first. Asset names that name no file are warnings only: headless runs need
// no pictures or sounds.

#include <filesystem>
#include <string>
#include <vector>

namespace digsite {

class TypeRegistry;

struct CheckReport {
    std::vector<std::string> errors;    // "FILE: /json/pointer: what was expected"
    std::vector<std::string> warnings;  // the same form
    int scenes = 0;                     // files checked
    int prefabs = 0;
};

CheckReport checkContent(const TypeRegistry& types, const std::filesystem::path& contentDir);

}  // namespace digsite
