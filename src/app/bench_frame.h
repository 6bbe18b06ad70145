#pragma once
// `digsite bench frame`: fixed per-frame workloads run headless at a fixed frame time, so the
// engine's cost per frame can be compared over time. Every run checks afterwards that the
// work was really done: a figure from a frame that skipped its work would be worthless.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace digsite {

class Engine;
class GameObject;

constexpr int kBenchWarmupFrames = 50;
constexpr int kBenchDefaultFrames = 3000;
constexpr float kBenchFrameSeconds = 0.02f;
// What `digsite bench frame` runs without a workload argument.
inline constexpr std::string_view kBenchDefaultWorkloads = "idle,w1,w2,w3,w4,w5,all";

// One workload (w1 .. w5). Its counts survive the objects that made them: work lost with a
// destroyed object counts as not done, it never reads freed memory.
class FrameWorkload {
public:
    virtual ~FrameWorkload() = default;
    // Builds the workload under container, installing physics in the engine if it needs it
    // and none is there.
    virtual void build(Engine& engine, GameObject& container) = 0;
    // Empty when the work of `frames` whole frames since the build was done; otherwise what
    // fell short, with expected and seen values.
    virtual std::string check(long frames) const = 0;
};

// "w1" .. "w5"; nullptr for any other name.
std::unique_ptr<FrameWorkload> makeFrameWorkload(std::string_view name);

struct FrameRunResult {
    std::string name;
    double fps = 0.0;
    long rssKib = 0;
    std::vector<std::string> failures;  // empty when every check passed
};

// One run in a fresh engine: "idle", "all" (w1 .. w5 in one scene) or one of w1 .. w5, each
// workload in its own container under one scene root. Warms up, times `frames` frames, then
// checks. An unknown name is a failure of the run.
FrameRunResult runFrameWorkload(std::string_view run, int frames);

// The command. workloads is a comma list of run names ("idle", "all", "w1" .. "w5"); each
// runs on its own and prints "name fps rss_kib" to out once its checks pass, or what failed
// to err. Returns 0, 1 when a check failed, 2 for a bad argument (nothing is run).
int runBenchFrame(const std::string& workloads, int frames, std::ostream& out, std::ostream& err);
int runBenchFrame(const std::string& workloads, int frames);

// Peak resident memory of the process since the last reset, in KiB (VmHWM). The reset hands
// freed heap back first.
void resetPeakRss();
long peakRssKib();

}  // namespace digsite
