#pragma once
// `digsite check [DIR]`: every scene and prefab of the content folder loaded, every error
// printed (not only the first), asset names without a file printed as warnings.

#include <filesystem>

namespace digsite {

// Prints the report to stdout; returns the exit status: 1 when there is any error, else 0.
int runCheck(const std::filesystem::path& contentDir);

}  // namespace digsite
