// The two line-ups side by side: each keeps its progress in a store of its own under the
// same keys, so finishing a level of one never moves the other's level or unlock.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/command_line.h"
#include "core/GameManager.h"
#include "core/Preferences.h"
#include "platform/store/key_value_store.h"
#include "platform/store/user_dirs.h"

namespace digsite::testing {
namespace {

class LineUps : public ::testing::Test {
protected:
    // One folder per test: CTest runs the cases of a suite in parallel processes.
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "lineups" /
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        std::filesystem::remove_all(dir);
        overrideUserDirs(dir / "data", dir / "config");
    }
    void TearDown() override { overrideUserDirs(std::nullopt, std::nullopt); }

    // Plays `level` of the line-up's game to its end, as its completion would, and quits.
    static void finish(const std::string& lineup, int level) {
        const LineUp paths = lineUpPaths(lineup);
        AppOptions options;
        options.contentDir = paths.contentDir;
        options.storePath = paths.storePath;
        options.services.dataDir = paths.storePath.parent_path();
        App app(std::move(options));
        app.engine().store().setInt("levelUnlock", level);
        Preferences::Instance()->setLevel(level);
        ASSERT_TRUE(app.loadScene("Game")) << app.takeLoadError().value_or("");
        app.runFrame();
        ASSERT_TRUE(GameManager::Instance());
        GameManager::Instance()->LevelComplete();
        ASSERT_TRUE(app.quit());
    }
    static int stored(const std::filesystem::path& file, const char* key) {
        Log log;
        return FileKeyValueStore(file, log).getInt(key, 0);
    }
};

TEST_F(LineUps, EachHasItsOwnContentAndStore) {
    const LineUp a = lineUpPaths("a");
    const LineUp b = lineUpPaths("b");
    EXPECT_EQ(a.storePath, dir / "data" / "store.kv");
    EXPECT_EQ(b.storePath, dir / "data" / "lineup-b" / "store.kv");
    EXPECT_NE(a.contentDir, b.contentDir);
    EXPECT_TRUE(std::filesystem::exists(b.contentDir / "scenes" / "Game.json"));
}

TEST_F(LineUps, FinishingALevelOfOneLeavesTheOtherStoreAlone) {
    finish("a", 3);
    const std::filesystem::path storeA = lineUpPaths("a").storePath;
    const std::filesystem::path storeB = lineUpPaths("b").storePath;
    EXPECT_EQ(stored(storeA, "levelUnlock"), 4);
    EXPECT_FALSE(std::filesystem::exists(storeB));

    // B's level 10 opens its eleventh level; A stays at its own unlock (B's 11 would be
    // mended down to A's ten and open all of A if the stores were one).
    finish("b", 10);
    EXPECT_EQ(stored(storeB, "levelUnlock"), 11);
    EXPECT_EQ(stored(storeB, "level"), 10);
    EXPECT_EQ(stored(storeA, "levelUnlock"), 4);
    EXPECT_EQ(stored(storeA, "level"), 3);

    finish("a", 4);
    EXPECT_EQ(stored(storeA, "levelUnlock"), 5);
    EXPECT_EQ(stored(storeB, "levelUnlock"), 11);
}

}  // namespace
}  // namespace digsite::testing
