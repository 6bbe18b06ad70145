#include "app/app.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/build_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/text.h"
#include "test_scenes.h"

namespace digsite::testing {
namespace {

class AppRestart : public ::testing::Test {
protected:
    // One folder per test: CTest runs the cases of a suite in parallel processes.
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "app_restart" /
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "content");
        std::ofstream(dir / "content" / "scenes.json") << R"({"scenes": ["Shed", "Yard"]})";
    }
    AppOptions options(bool withStoreFile) {
        AppOptions o;
        o.contentDir = dir / "content";
        if (withStoreFile) o.storePath = dir / "store.kv";
        o.configure = registerTestScenes;
        return o;
    }
};

// A restart is a quit and a relaunch: the unflushed set survives only because quitting
// flushed it and the new run reopened the file; statics start over, so Counter counts 1 again.
TEST_F(AppRestart, KeepsTheStoreFileAndResetsStaticState) {
    App app(options(true));
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.engine().scenes().current(), "Shed");
    EXPECT_TRUE(app.engine().log().contains("starts 1"));
    ASSERT_TRUE(app.loadScene("Yard"));

    ASSERT_TRUE(app.restart());
    EXPECT_EQ(app.engine().scenes().current(), "Shed");
    EXPECT_EQ(app.engine().findPath("Yard"), nullptr);
    EXPECT_TRUE(app.engine().log().contains("starts 1"));
    EXPECT_FALSE(app.engine().log().contains("starts 2"));
    EXPECT_EQ(app.engine().store().getInt("starts", 0), 2);

    ASSERT_TRUE(app.quit());
    Log log;
    EXPECT_EQ(FileKeyValueStore(dir / "store.kv", log).getInt("starts", 0), 2);
}

TEST_F(AppRestart, WithoutAStoreFileTheMemoryStoreLastsAsLongAsTheApp) {
    App app(options(false));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.restart());
    EXPECT_EQ(app.engine().store().getInt("starts", 0), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "store.kv"));
}

TEST_F(AppRestart, TearDownSeesTheFlushedStoreAndTheLastJournal) {
    AppOptions o = options(true);
    std::vector<std::string> calls;
    bool flushedBefore = false;
    o.beforeTearDown = [&](Engine& engine) {
        calls = engine.journal().calls();
        Log log;
        flushedBefore = FileKeyValueStore(dir / "store.kv", log).getInt("starts", 0) == 1;
    };
    App app(std::move(o));
    ASSERT_TRUE(app.loadScene("Yard"));
    ASSERT_TRUE(app.loadScene("Shed"));
    ASSERT_TRUE(app.restart());
    EXPECT_EQ(calls, std::vector<std::string>{"ads.banner.show top smart"});
    EXPECT_TRUE(flushedBefore);
}

TEST_F(AppRestart, AFailedLoadKeepsTheSceneAndSaysWhy) {
    App app(options(true));
    ASSERT_TRUE(app.loadScene("Yard"));
    const long frames = app.engine().time().frameCount;
    EXPECT_FALSE(app.loadScene("Nowhere"));
    const std::optional<std::string> error = app.takeLoadError();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Nowhere"), std::string::npos) << *error;
    EXPECT_EQ(app.takeLoadError(), std::nullopt);  // told once
    EXPECT_EQ(app.engine().scenes().current(), "Yard");
    EXPECT_EQ(app.engine().time().frameCount, frames);  // no frame ran
}

// Build settings reach the scripts at once and stay for the restarts; a quit request belongs
// to the run that made it.
TEST_F(AppRestart, SettingsHoldAcrossRestartsAndQuitEndsOnlyItsRun) {
    App app(options(false));
    ASSERT_TRUE(app.loadScene("Quit"));
    EXPECT_TRUE(app.engine().log().contains("other com.digsite.game"));
    EXPECT_TRUE(app.isQuitRequested());

    app.setPlatform(Platform::Android);
    app.setPackageId("com.example.dig");
    ASSERT_TRUE(app.restart());
    EXPECT_FALSE(app.isQuitRequested());
    ASSERT_TRUE(app.loadScene("Quit"));
    EXPECT_TRUE(app.engine().log().contains("android com.example.dig"));
    EXPECT_TRUE(app.isQuitRequested());
}

// The shipped main menu's corner names the build's version, the one --version prints.
TEST(ShippedMainMenu, ShowsTheBuildsVersionInItsCorner) {
    AppOptions options;
    options.contentDir = builtinContentDir();
    App app(std::move(options));
    ASSERT_TRUE(app.loadScene("MainMenu"));
    GameObject* label = app.engine().findPath("Canvas/Version");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getComponent<Text>(), nullptr);
    EXPECT_EQ(label->getComponent<Text>()->text, "v" + std::string(build::kVersion));
}

}  // namespace
}  // namespace digsite::testing
