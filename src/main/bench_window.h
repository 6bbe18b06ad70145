#pragma once
// `digsite bench window [FRAMES] [--level N|yard|all] [--lineup a|b]
// [--quality auto|low|medium|high] [--passes]`: the test yard (or level N, its briefing
// closed) at 1280 x 720 in a real window, vsync off, with the machine driving a circle and
// working its arm, so scripts, physics and drawing all have their everyday work. The levels
// share the town, each seen from its own place; "all" plays the yard and then every level of
// the line-up in turn, each in a process, game and window of its own (so that each view's
// peak memory is its own). Each frame waits for the GPU before it is timed (otherwise drawing
// would look free and the swap would pay for it). Prints, per view, the median and the 99th
// percentile frame time, the peak resident memory, the share of scripts, physics and drawing
// in the total, how many draw calls and triangles each pass made; with more than one view a
// table of them all follows. With --passes the GPU is also waited for after each part of the
// drawing, and the mean time of each part is printed (the waits make the frames a little
// longer).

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
                   const std::filesystem::path& contentDir = {}, bool timePasses = false);

}  // namespace digsite
