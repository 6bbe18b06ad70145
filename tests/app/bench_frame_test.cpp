/*
 * Exercises the frame benchmark at three levels: whole workload runs, single workloads driven by
 * hand on an engine and then broken, and the command entry point with its output streams and exit
 * status. Speed itself is not judged; a frame rate only has to be above zero.
 */
#include "app/bench_frame.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine.h"

namespace digsite {
namespace {

constexpr int kShortFrames = 10;

class BenchFrameRun : public ::testing::TestWithParam<const char*> {};

TEST_P(BenchFrameRun, ShortRunPassesItsChecks) {
    const FrameRunResult result = runFrameWorkload(GetParam(), kShortFrames);
    // Comparing with an empty list, instead of asking for emptiness, makes a failing run print its
    // messages.
    EXPECT_EQ(result.failures, std::vector<std::string>{});
    EXPECT_GT(result.fps, 0.0);
    EXPECT_GT(result.rssKib, 0);
}

INSTANTIATE_TEST_SUITE_P(Workloads, BenchFrameRun,
                         ::testing::Values("idle", "w1", "w2", "w3", "w4", "w5", "all"));

// The checks must see lost work: destroying a workload's objects half-way through has to
// fail a check that passed before.
class BenchFrameCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(BenchFrameCheck, PassesWhileTheWorkRunsAndFailsOnceItIsLost) {
    Engine engine;
    std::unique_ptr<FrameWorkload> workload = makeFrameWorkload(GetParam());
    ASSERT_NE(workload, nullptr);
    GameObject& root = engine.createDetached("Bench");
    GameObject& container = engine.createObject(GetParam(), &root);
    workload->build(engine, container);
    // The workload is built under a detached root, so its objects join the engine together, before
    // the first frame.
    engine.attach(root);
    constexpr int kHalf = 150;
    for (int i = 0; i < kHalf; ++i) engine.runFrame(kBenchFrameSeconds);
    // An empty string means the check passed. Its argument is the total of frames run so far: 150
    // here and 300 below, so work that stopped at the halfway point is measured against the full
    // run.
    EXPECT_EQ(workload->check(kHalf), "");
    engine.destroy(container);
    for (int i = 0; i < kHalf; ++i) engine.runFrame(kBenchFrameSeconds);
    EXPECT_NE(workload->check(2 * kHalf), "");
    // The streamed front() is evaluated only when the expectation fails, that is, when there is a
    // line to show.
    EXPECT_TRUE(engine.log().lines().empty()) << engine.log().lines().front();
}

INSTANTIATE_TEST_SUITE_P(Workloads, BenchFrameCheck,
                         ::testing::Values("w1", "w2", "w3", "w4", "w5"));

TEST(BenchFrame, PrintsNameFpsAndPeakMemoryPerRun) {
    std::ostringstream out, err;
    EXPECT_EQ(runBenchFrame("idle,w2", kShortFrames, out, err), 0) << err.str();
    EXPECT_TRUE(err.str().empty());
    std::istringstream lines(out.str());
    for (const char* name : {"idle", "w2"}) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream fields(line);
        std::string seenName;
        double fps = 0;
        long rss = 0;
        fields >> seenName >> fps >> rss;
        EXPECT_EQ(seenName, name);
        EXPECT_GT(fps, 0.0) << line;
        EXPECT_GT(rss, 0) << line;
        // Reading the last number reaches the end of the line only if nothing follows it, so a
        // fourth column or a trailing space fails here.
        EXPECT_TRUE(fields.eof()) << line;
    }
}

TEST(BenchFrame, BadArgumentsNameTheFaultAndRunNothing) {
    struct Case {
        const char* workloads;
        int frames;
        const char* named;
    };
    // An empty list and a trailing comma both report a missing workload, while an empty name
    // between two commas is quoted as an unknown one. Names are case-sensitive.
    const Case cases[] = {
        {"w1,w9", 10, "\"w9\""}, {"", 10, "no workload"}, {"w1,", 10, "no workload"},
        {"w1,,w2", 10, "\"\""},  {"W1", 10, "\"W1\""},    {"w1", 0, "FRAMES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workloads);
        std::ostringstream out, err;
        EXPECT_EQ(runBenchFrame(c.workloads, c.frames, out, err), 2);
        EXPECT_NE(err.str().find(c.named), std::string::npos) << err.str();
        // For "w1,w9" this shows that the whole list is checked before the valid w1 prints
        // anything.
        EXPECT_TRUE(out.str().empty());
    }
}

}  // namespace
}  // namespace digsite
