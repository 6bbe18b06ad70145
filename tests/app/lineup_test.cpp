// The two line-ups side by side: each keeps its progress in a store of its own under the
// same keys, so finishing a level of one never moves the other's level or unlock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app.h"
#include "app/command_line.h"
#include "core/GameManager.h"
#include "core/Preferences.h"
#include "platform/services/services.h"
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

// The main menu's switch, asked of the app as a script does and taken as the next scene loads.
class MenuSwitch : public LineUps {
protected:
    AppOptions options(std::function<std::optional<LineUp>(const std::string&)> lineUps) {
        AppOptions o;
        o.contentDir = builtinContentDir();
        o.storePath = dir / "data" / "store.kv";
        o.services.lineUp = lineUps ? "a" : "";
        o.lineUps = std::move(lineUps);
        return o;
    }
    static bool switchTo(App& app, const std::string& name) {
        app.engine().services().app->switchLineUp(name);
        return app.loadScene("MainMenu");
    }
    static bool shows(App& app, const char* path) {
        const GameObject* o = app.engine().findPath(path);
        return o && o->isActiveInHierarchy();
    }
};

TEST_F(MenuSwitch, ANameThatIsNoLineUpWarnsAndStays) {
    App app(options(lineUpChoices(dir / "data")));
    ASSERT_TRUE(app.loadScene("MainMenu"));
    app.engine().store().setInt("levelUnlock", 3);
    ASSERT_TRUE(switchTo(app, "c"));
    EXPECT_EQ(app.engine().log().count("WARNING no line-up \"c\" to switch to: this run plays a"),
              1);
    EXPECT_EQ(app.engine().services().app->lineUp(), "a");
    EXPECT_EQ(app.engine().store().getInt("levelUnlock", 0), 3);
    EXPECT_TRUE(shows(app, "Canvas/LineUp/TownWorks"));
}

TEST_F(MenuSwitch, ABrokenFolderFailsTheLoadAndKeepsTheLineUpPlaying) {
    std::filesystem::create_directories(dir / "broken");
    std::ofstream(dir / "broken" / "scenes.json") << "{";
    App app(options([this](const std::string&) {
        return std::optional<LineUp>(LineUp{dir / "broken", dir / "broken.kv"});
    }));
    ASSERT_TRUE(app.loadScene("MainMenu"));
    app.engine().store().setInt("levelUnlock", 3);
    EXPECT_FALSE(switchTo(app, "b"));
    EXPECT_NE(app.takeLoadError().value_or("").find("scenes.json"), std::string::npos);
    EXPECT_EQ(app.engine().scenes().current(), "MainMenu");
    EXPECT_EQ(app.options().contentDir, builtinContentDir());
    EXPECT_EQ(app.engine().services().app->lineUp(), "a");
    EXPECT_EQ(app.engine().store().getInt("levelUnlock", 0), 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "broken.kv"));
}

TEST_F(MenuSwitch, ARunOfOneFolderHidesTheSwitch) {
    App app(options(nullptr));
    ASSERT_TRUE(app.loadScene("MainMenu"));
    EXPECT_FALSE(shows(app, "Canvas/LineUp"));
    EXPECT_TRUE(shows(app, "Canvas/Play"));
}

}  // namespace
}  // namespace digsite::testing
