#pragma once
// `digsite bench window [FRAMES] [--level N|yard|all] [--quality auto|low|medium|high]`: the
// test yard (or level N, its briefing closed) at 1280 x 720 in a real window, vsync off, with
// the machine driving a circle and working its arm, so scripts, physics and drawing all have
// their everyday work. The levels share the town, each seen from its own place; "all" plays
// the yard and then every level of the game in turn, each in a fresh game and window. Each
// frame waits for the GPU before it is timed (otherwise drawing would look free and the swap
// would pay for it). Prints, per view, the median and the 99th percentile frame time, the
// peak resident memory, the share of scripts, physics and drawing in the total, and how many
// meshes each pass drew of those in the scene; with more than one view a table of them all
// follows.

#include <filesystem>
#include <optional>
#include <string>

#include "frontend/quality.h"

namespace digsite {

constexpr int kBenchWindowDefaultFrames = 600;
constexpr int kBenchWindowWarmupFrames = 60;

// `level` is "yard", "all" or a level number, as `play --level` takes it (the game plays its
// last level for a number past it). Without a quality the tier is chosen as the game chooses
// it. Exit status: 0, 2 when the game could not start (a level that is no number included),
// 3 without a display.
// `contentDir` is the line-up's content folder (empty: the built-in one, line-up A).
int runBenchWindow(int frames, const std::string& level = "yard",
                   std::optional<Quality> quality = std::nullopt,
                   const std::filesystem::path& contentDir = {});

}  // namespace digsite
