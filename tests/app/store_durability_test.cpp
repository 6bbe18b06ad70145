// The progress store under SIGKILL, from outside: the real game binary saves through the
// scenario runner (every `pref` sets a key and flushes), and is killed at a random moment of
// its run, again and again over the same store file. After every kill the store must open
// without a warning, with nothing set aside as damaged, holding one state the run passed
// through: never a mix, a reset or a roll-back past what was already on disk.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "platform/log/log.h"
#include "platform/store/key_value_store.h"

namespace digsite {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTrials = 120;
constexpr int kGenerations = 15;  // per run; each writes "generation" then "mirror"

class Durability : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "digsite-durability-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        store_ = dir_ / "store.kv";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Generations base+1 .. base+generations, each written as "generation" and then "mirror",
    // every write flushed.
    fs::path scenario(std::int32_t base, std::int32_t generations = kGenerations) const {
        const fs::path file = dir_ / "save.scenario";
        std::ofstream out(file);
        // A run killed between the two writes left "mirror" one behind: it catches up first.
        if (base > 0) out << "pref mirror " << base << "\n";
        for (std::int32_t g = base + 1; g <= base + generations; ++g)
            out << "pref generation " << g << "\npref mirror " << g << "\n";
        return file;
    }

    pid_t start(const fs::path& file) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Quiet: the runner's own lines are not what is checked here.
            std::freopen("/dev/null", "w", stdout);
            ::execl(DIGSITE_BINARY, DIGSITE_BINARY, "run", "--content", DIGSITE_RUNNER_CONTENT,
                    "--store", store_.c_str(), file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }

    fs::path dir_;
    fs::path store_;
};

TEST_F(Durability, KilledWhileSavingTheStoreHoldsAStateItPassedThrough) {
    // Runs to their end: how long the start-up and a whole run take (the quicker of two, the
    // first may wait on a cold disk), and that a run saves at all.
    const auto timed = [&](std::int32_t generations) {
        long best = 0;
        for (int i = 0; i < 2; ++i) {
            const auto begun = Clock::now();
            const pid_t pid = start(scenario(0, generations));
            EXPECT_GT(pid, 0);
            int status = 0;
            EXPECT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            const long micros = static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun)
                    .count());
            best = i == 0 ? micros : std::min(best, micros);
        }
        return best;
    };
    const long startupMicros = timed(1);
    const long runMicros = timed(kGenerations);
    {
        Log log;
        ASSERT_EQ(FileKeyValueStore(store_, log).getInt("generation", -1), kGenerations);
    }
    int status = 0;

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // From half-way through the start-up to the end: most kills land among the saves. A busy
    // machine makes the timed runs a poor guess of the next ones, so a run that ended before
    // its kill narrows the window, and trials go on (up to three times as many) until at
    // least half of them landed mid-run.
    const long earliest = startupMicros / 2;
    long latest = std::max(earliest + 1, runMicros);
    std::int32_t base = kGenerations;
    int killedMidRun = 0;
    for (int trial = 1; trial <= 3 * kTrials && (trial <= kTrials || killedMidRun <= kTrials / 2);
         ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial) + ", from generation " +
                     std::to_string(base));
        const pid_t pid = start(scenario(base));
        ASSERT_GT(pid, 0);
        std::uniform_int_distribution<long> delay(earliest, latest);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status))
            ++killedMidRun;
        else
            latest = std::max(earliest + 1, earliest + (latest - earliest) * 3 / 4);

        Log log;
        FileKeyValueStore store(store_, log);
        ASSERT_TRUE(log.lines().empty()) << log.lines().front();
        const std::int32_t generation = store.getInt("generation", -1);
        const std::int32_t mirror = store.getInt("mirror", -1);
        ASSERT_GE(generation, base) << "rolled back past what was on disk";
        ASSERT_LE(generation, base + kGenerations);
        // "mirror" follows "generation" one save later: equal, or one behind.
        ASSERT_TRUE(mirror == generation || mirror == generation - 1)
            << "generation " << generation << ", mirror " << mirror;
        base = generation;
    }
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
            << entry.path();
    // The kills must have landed mid-run, or the trials showed nothing.
    EXPECT_GT(killedMidRun, kTrials / 2);
}

}  // namespace
}  // namespace digsite
