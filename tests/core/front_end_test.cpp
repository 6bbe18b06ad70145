/*
 * Exercises the screens that come before play, from splash and consent through menu and level
 * choice to loading, by what they leave in the engine's journal, the log and the stored progress.
 * Each screen test builds a detached tree, fills in its fields, then attaches it and runs one
 * frame, so start-up code meets a finished set-up. Button handlers are called directly after that.
 * Preferences reads and writes one store bound for the whole process, so the tests without the
 * fixture bind their own and unbind it before it dies.
 */
#include <gtest/gtest.h>

#include "core/KeepAcrossScenes.h"
#include "core/LevelSelection.h"
#include "core/LoadingScene.h"
#include "core/MainMenuUI.h"
#include "core/PrivacyPolicyController.h"
#include "core/SplashScene.h"
#include "core/build_settings.h"
#include "game_fixture.h"
#include "platform/services/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace digsite::testing {
namespace {

class FrontEnd : public GameFixture {
protected:
    // Detached, so components can be added and their fields set before any of them starts.
    GameObject& scene(const char* name) { return engine.createDetached(name); }
    // The frame run here counts towards a screen's timers, so later waits begin one step in.
    void start(GameObject& root) {
        engine.attach(root);
        frames(1);
    }
};

TEST(Progress, FreshInstallDefaultsAndWriteThrough) {
    MemoryKeyValueStore store;
    Preferences::bindStore(&store);
    auto p = Preferences::Instance();
    EXPECT_EQ(
        (std::vector<int>{p->Level(), p->LevelUnlock(), p->Score(), p->RateUs(), p->SwordSelected(),
                          p->Sword1Unlock(), p->Sword2Unlock(), p->Control()}),
        (std::vector<int>{1, 1, 0, 1, 1, 0, 0, 1}));
    // Defaults come from the reads themselves; the keys appear only with the first setter call.
    EXPECT_FALSE(store.hasKey("level")) << "reading stores nothing";
    p->setLevel(1);  // an unchanged value still writes every key
    for (const char* key : {"level", "levelUnlock", "score", "rateUs", "control", "swordSelected",
                            "sword1Unlock", "sword2Unlock"})
        EXPECT_TRUE(store.hasKey(key)) << key;

    // Both records are read while the level is 1. Setting 6 through the first changes that record
    // and the store but not the second, so current progress needs a fresh Instance().
    auto first = Preferences::Instance();
    auto second = Preferences::Instance();
    first->setLevel(6);
    EXPECT_EQ(second->Level(), 1) << "a record is a snapshot";
    EXPECT_EQ(Preferences::Instance()->Level(), 6);
    EXPECT_EQ(first->Level(), 6) << "an earlier record stays usable";

    // The consent flag is not among the keys a progress record writes, yet Reset drops it too:
    // after a reset the player counts as not having agreed.
    store.setInt("PolicyAgreed", 1);
    Preferences::Instance()->Reset();
    EXPECT_FALSE(store.hasKey("PolicyAgreed"));
    EXPECT_EQ(Preferences::Instance()->Level(), 1);
    // The store is a local; left bound, Preferences would point at a dead object in the next test.
    Preferences::bindStore(nullptr);
}

TEST(Progress, SurvivesAnAppRestartThroughTheFileStore) {
    // A writable array, because mkdtemp replaces the X's in place with the name it picked.
    char dir[] = "/tmp/digsite-progress-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::filesystem::path file = std::filesystem::path(dir) / "store.kv";
    {
        // This scope ends the first store before the second opens the same file, so the 4 read
        // later can only have come from disk. Between the two, Preferences is still bound to the
        // dead store and must not be used.
        Log log;
        FileKeyValueStore store(file, log);
        Preferences::bindStore(&store);
        Preferences::Instance()->setLevel(4);
    }
    Log log;
    FileKeyValueStore store(file, log);
    Preferences::bindStore(&store);
    EXPECT_EQ(Preferences::Instance()->Level(), 4);
    Preferences::bindStore(nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(FrontEnd, SplashMovesOnAfterThreeSeconds) {
    GameObject& root = scene("Splash");
    root.addComponent<SplashScene>();
    start(root);
    // The two waits bracket the limit: nothing at about 2.9 seconds, exactly one load by about
    // 3.1.
    seconds(2.9f);
    EXPECT_EQ(calls("scene.load MainMenu"), 0);
    seconds(0.2f);
    EXPECT_EQ(calls("scene.load MainMenu"), 1);
}

TEST_F(FrontEnd, ConsentPanelShowsUntilContinueThenHidesAtOnce) {
    GameObject& root = scene("Panel");
    auto& panel = root.addComponent<PrivacyPolicyController>();
    start(root);
    EXPECT_TRUE(root.isActive());
    panel.OnClickPrivayButton();
    EXPECT_EQ(calls("url.open " + build::privacyPolicyPage()), 1);
    panel.OnClickContinueButton();
    EXPECT_EQ(calls("ads.consent true"), 1);
    EXPECT_EQ(store.getInt("PolicyAgreed", 0), 1);
    EXPECT_FALSE(root.isActive());

    // A second panel on the same store finds the agreement saved above and hides itself during
    // start-up.
    GameObject& again = scene("Again");
    again.addComponent<PrivacyPolicyController>();
    start(again);
    EXPECT_FALSE(again.isActive());
    again.getComponent<PrivacyPolicyController>()->OnClickQuitButton();
    EXPECT_EQ(calls("app.quit"), 1);
}

class MainMenu : public FrontEnd {
protected:
    // Belongs to the menu built last; destroying that menu's root leaves it dangling until menu()
    // runs again.
    GameObject* cover = nullptr;
    MainMenuUI& menu() {
        GameObject& root = scene("MainMenu");
        cover = &engine.createObject("Loading", &root);
        auto& m = root.addComponent<MainMenuUI>();
        m.TemporaryLoading = cover;
        m.BtnClickClip = "click";
        start(root);
        return m;
    }
};

TEST_F(MainMenu, FirstStartShowsNoAdvertisingAndCountsTheVisit) {
    menu();
    EXPECT_EQ(calls("ads.consentAsked"), 1);
    EXPECT_EQ(calls("ads.splash"), 0);
    EXPECT_EQ(calls("ads.banner.show top banner"), 0);
    EXPECT_EQ(calls("audio.resumeAll"), 1);
    EXPECT_FALSE(cover->isActive());
    // The count starts at 1 on a fresh store, so the first visit leaves 2, which is also the line
    // logged.
    EXPECT_EQ(Preferences::Instance()->RateUs(), 2);
    EXPECT_EQ(logged("2"), 1);
}

TEST_F(MainMenu, AfterConsentSplashThenTopBanner) {
    engine.services().ads->setConsent(true);
    // Giving consent is journalled as well, and the comparison below covers the whole journal, in
    // order.
    engine.journal().clear();
    menu();
    EXPECT_EQ(journal().calls(),
              (std::vector<std::string>{"ads.consentAsked", "ads.splash",
                                        "ads.banner.show top banner", "audio.resumeAll"}));
}

TEST_F(MainMenu, EveryEighthCountSaysSoInTheLog) {
    for (int start = 1; start <= 15; ++start) {
        // The count lives in the store, not the menu, so it carries on while each old menu is
        // cleared away before the next is built.
        for (GameObject* r : engine.roots()) engine.destroy(*r);
        frames(1);
        menu();
    }
    EXPECT_EQ(logged("in rateus"), 2);  // the 7th and 15th starts reach 8 and 16
    EXPECT_EQ(Preferences::Instance()->RateUs(), 16);
}

TEST_F(MainMenu, ButtonsPlayTheClickAndGoWhereTheySay) {
    MainMenuUI& m = menu();
    m.btn_More_Fun();
    m.btn_rate_Now();
    m.btn_RemoveAds();
    m.btn_Play();
    // One click for each of the four handlers. The entry carries the menu object's name, so the
    // clip is checked separately.
    EXPECT_EQ(calls("audio.play MainMenu"), 4);
    EXPECT_EQ(m.srcBtnClick->clip, "click");
    EXPECT_EQ(calls("url.open " + build::storeDeveloperPage()), 1);
    EXPECT_EQ(calls("url.open " + build::storeAppPage("com.digsite.game")), 1);
    EXPECT_EQ(calls("scene.load LevelSelection"), 1);
}

TEST(StoreLinks, AreBuiltFromSettingsAndEncoded) {
    // An unescaped & would end the value and begin another query parameter.
    EXPECT_EQ(build::encodeQueryValue("Digsite Games&co"), "Digsite%20Games%26co");
    EXPECT_EQ(build::storeAppPage("com.digsite.game"),
              std::string(build::kStoreHost) + "/store/apps/details?id=com.digsite.game");
    EXPECT_EQ(build::privacyPolicyPage(), std::string(build::kPrivacyHost) + "/PrivacyPolicy.html");
}

class Selection : public FrontEnd {
protected:
    std::vector<Button*> buttons;
    // Builds the buttons, each with a child named "lock", and fills levels and multipleLockSprite
    // in step: index i stands for level i + 1 in both. With multiple set, each lock gets its own
    // sprite; otherwise all share "lock".
    LevelSelection& selection(int count, bool multiple = false) {
        GameObject& root = scene("LevelSelection");
        auto& s = root.addComponent<LevelSelection>();
        for (int i = 0; i < count; ++i) {
            GameObject& b = engine.createObject("Level" + std::to_string(i + 1), &root);
            buttons.push_back(&b.addComponent<Button>());
            engine.createObject("lock", &b).addComponent<Image>();
            s.levels.emplace_back(buttons.back());
            s.multipleLockSprite.push_back("lock" + std::to_string(i + 1));
        }
        s.lockSprite = "lock";
        s.multipleLocks = multiple;
        start(root);
        return s;
    }
    // Takes the zero-based index, so lock(2) is level 3's; it also finds locks that have been
    // switched off.
    GameObject& lock(int i) {
        return *buttons[static_cast<std::size_t>(i)]->gameObject().find("lock");
    }
};

TEST_F(Selection, LocksBeyondTheHighestUnlockedLevel) {
    // Unlock 2 of 4 opens indices 0 and 1 and locks 2 and 3; the last lock shows "lock4", the
    // sprite at index 3.
    Preferences::Instance()->setLevelUnlock(2);
    selection(4, true);
    EXPECT_TRUE(buttons[0]->isEnabled());
    EXPECT_TRUE(buttons[1]->isEnabled());
    EXPECT_FALSE(lock(1).isActive());
    EXPECT_FALSE(buttons[2]->isEnabled());
    EXPECT_TRUE(lock(2).isActive());
    EXPECT_EQ(lock(3).getComponent<Image>()->sprite, "lock4");
    EXPECT_EQ(calls("ads.banner.hide"), 1);
    EXPECT_EQ(calls("ads.banner.show top banner"), 1);
}

TEST_F(Selection, AllOpenWhenEveryLevelIsUnlocked) {
    // The top of the accepted range: with the unlock equal to the button count, no lock remains.
    Preferences::Instance()->setLevelUnlock(3);
    selection(3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(lock(i).isActive()) << i;
}

TEST_F(Selection, DamagedUnlockKeepsTheFirstLevelOpen) {
    // 0 lies below the range 1..3, so the screen falls back to level 1: index 0 stays usable and
    // index 1 is locked.
    Preferences::Instance()->setLevelUnlock(0);
    selection(3);
    EXPECT_TRUE(buttons[0]->isEnabled());
    EXPECT_FALSE(buttons[1]->isEnabled());
    EXPECT_EQ(lock(1).getComponent<Image>()->sprite, "lock");
    EXPECT_EQ(logged("WARNING stored levelUnlock 0 is outside 1..3; offering up to level 1"), 1);
}

TEST_F(Selection, ALevelButtonStoresTheLevelBeforeTheNextFramesLoad) {
    LevelSelection& s = selection(3);
    s.btnSelectLevel(3);
    EXPECT_EQ(Preferences::Instance()->Level(), 3);
    EXPECT_EQ(calls("scene.load LoadingScene"), 0);
    // The load waits for this frame, while the level is stored within the click; btn_back below
    // loads without waiting.
    frames(1);
    EXPECT_EQ(calls("scene.load LoadingScene"), 1);
    s.btn_back();
    EXPECT_EQ(calls("scene.load MainMenu"), 1);
}

TEST_F(FrontEnd, LoadingSceneFillsItsBarAndLoadsTheGameAfterFiveSeconds) {
    GameObject& root = scene("LoadingScene");
    root.addComponent<LoadingScene>();
    GameObject& bar = engine.createObject("Bar", &root);
    bar.addComponent<Image>().fillAmount = 0;
    bar.addComponent<load>();
    // Stands for a game left paused: the scene must set the scale back to 1 itself, or its scaled
    // timers would stand still.
    engine.setTimeScale(0);
    start(root);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    seconds(2.5f);
    // Half of five seconds fills half the bar; the tolerance of 0.01 is 0.05 seconds, room for the
    // start-up frame.
    EXPECT_NEAR(bar.getComponent<Image>()->fillAmount, 0.5f, 0.01f);
    EXPECT_EQ(calls("scene.load Game"), 0);
    seconds(2.6f);
    EXPECT_EQ(bar.getComponent<Image>()->fillAmount, 1.0f);
    EXPECT_EQ(calls("scene.load Game"), 1);
}

TEST_F(FrontEnd, KeepAcrossScenesKeepsTheFirstCopyOnly) {
    engine.scenes().add("Menu", [](Engine& e) {
        GameObject& music = e.createDetached("Music");
        music.addComponent<KeepAcrossScenes>();
        e.attach(music);
    });
    ASSERT_TRUE(engine.scenes().loadNow("Menu"));
    GameObject* first = engine.findPath("Music");
    // The second load builds another Music while the first is still alive. The newcomer has to go,
    // and comparing pointers shows that the older one stayed.
    ASSERT_TRUE(engine.scenes().loadNow("Menu"));
    frames(1);
    ASSERT_EQ(engine.roots().size(), 1u);
    EXPECT_EQ(engine.roots()[0], first);
    // Both copies log the line, the discarded one included.
    EXPECT_EQ(logged("Dont destroy : Music"), 2);
}

}  // namespace
}  // namespace digsite::testing
