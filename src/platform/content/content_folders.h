#pragma once
// A content folder may build on another: a `base.json` beside its scenes.json,
// `{ "base": "PATH" }` (relative to the folder), names the folder whose prefabs, pictures,
// sounds and animations it falls back to. A line-up keeps its own scenes and shares the
// machines and looks of the base; a file of its own wins over the base's of the same name.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace digsite {

// The folders assets of `dir` are looked up in, `dir` first, then its base, its base's base
// (a chain ends at a folder without base.json, at a folder seen before, or after eight).
// A base.json that cannot be read or names no folder ends the chain; `error`, when given,
// gets the reason ("FILE: /base: ...").
std::vector<std::filesystem::path> contentSearchPath(const std::filesystem::path& dir,
                                                     std::string* error = nullptr);

// The first regular file among folder / relative, for each folder of `search` in turn and
// each relative path in the order given; nullopt when none exists.
std::optional<std::filesystem::path> findContentFile(
    const std::vector<std::filesystem::path>& search,
    std::initializer_list<std::filesystem::path> relatives);

}  // namespace digsite
