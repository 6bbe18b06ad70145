#pragma once
// `digsite bench window [FRAMES]`: the test yard at 1280 x 720 in a real window, vsync off,
// with the excavator driving a circle and working its arm, so scripts, physics and drawing
// all have their everyday work. Each frame waits for the GPU before it is timed (otherwise
// drawing would look free and the swap would pay for it). Prints the median and the 99th
// percentile frame time and the share of scripts, physics and drawing in the total.

namespace digsite {

constexpr int kBenchWindowDefaultFrames = 600;
constexpr int kBenchWindowWarmupFrames = 60;

// Exit status: 0, 2 when the game could not start, 3 without a display.
int runBenchWindow(int frames);

}  // namespace digsite
