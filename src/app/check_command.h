#pragma once
// `digsite check [DIR]`: every scene and prefab of the content folder loaded, every error
// printed (not only the first), asset names without a file printed as warnings. With the
// window built, texts that cannot fit their rectangles at the interface font are warned of
// too (the inspector); `note` says when they are not measured.

#include <filesystem>
#include <string>

#include "platform/content/content_check.h"

namespace digsite {

// Prints the report to stdout; returns the exit status: 1 when there is any error, else 0.
int runCheck(const std::filesystem::path& contentDir, const SceneInspector& inspect = {},
             const std::string& note = "");

}  // namespace digsite
