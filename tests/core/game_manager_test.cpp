/*
 * Runs the level manager, and in most tests the game manager too, through their start, outcomes
 * and navigation, and checks what they leave in the panels, the store, the journal and the log.
 * Scenes are built detached, so that every reference and switch is set before attaching, and one
 * frame then lets the scripts start. Tests that need settings `build` does not offer wire their
 * own small scene in the same order.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "game_fixture.h"

namespace digsite::testing {
namespace {

// A game scene with `count` inactive level roots, the six panels and both managers.
class GameScene : public GameFixture {
protected:
    GameManager* manager = nullptr;
    LevelManager* levels = nullptr;
    std::vector<GameObject*> roots;
    GameObject *complete = nullptr, *completeTwo = nullptr, *play = nullptr, *over = nullptr,
               *pause = nullptr, *wait = nullptr;

    // Stores the progress first, because the scripts read it when they start in the frame at the
    // end. A second call in one test appends to `roots` and reuses the same object names, so the
    // old scene has to be removed before it.
    void build(int count, int level, int unlock) {
        auto prefs = Preferences::Instance();
        prefs->setLevel(level);
        prefs->setLevelUnlock(unlock);
        GameObject& root = engine.createDetached("Game");
        auto panel = [&](const char* name, bool active) {
            GameObject& p = engine.createObject(name, &root);
            p.setActive(active);
            return &p;
        };
        // The play and wait panels start active and the others inactive, the state the start and
        // outcome checks measure changes against.
        complete = panel("pnLevelComplete", false);
        completeTwo = panel("pnLevelCompletetwo", false);
        play = panel("pnGamePlay", true);
        over = panel("pnGameOver", false);
        pause = panel("pnPause", false);
        wait = panel("pnPleaseWait", true);
        GameObject& managers = engine.createObject("Managers", &root);
        levels = &managers.addComponent<LevelManager>();
        for (int i = 0; i < count; ++i) {
            GameObject& r = engine.createObject("Level" + std::to_string(i + 1), &root);
            r.setActive(false);
            roots.push_back(&r);
            levels->Levels.emplace_back(&r);
        }
        manager = &managers.addComponent<GameManager>();
        manager->pnLevelComplete = complete;
        manager->pnLevelCompletetwo = completeTwo;
        manager->pnGamePlay = play;
        manager->pnGameOver = over;
        manager->pnPause = pause;
        manager->pnPleaseWait = wait;
        engine.attach(root);
        frames(1);
    }
    int unlock() { return Preferences::Instance()->LevelUnlock(); }
};

TEST_F(GameScene, StartShowsAdvertisingActivatesTheLevelAndFindsItsLevelManager) {
    build(10, 3, 3);
    // The whole journal is compared, so an extra call during start or a change of order fails as
    // well as a missing call.
    EXPECT_EQ(journal().calls(),
              (std::vector<std::string>{"ads.banner.hide", "ads.banner.show top banner",
                                        "ads.interstitial", "audio.resumeAll"}));
    EXPECT_FALSE(wait->isActive());
    // Levels count from 1 and the list from 0, so level 3 is `roots[2]`.
    EXPECT_TRUE(roots[2]->isActive());
    EXPECT_FALSE(roots[1]->isActive());
    EXPECT_EQ(manager->levelManager.get(), levels);
    EXPECT_EQ(logged("level 3"), 1);
    EXPECT_EQ(GameManager::Instance().get(), manager);
}

// One row: the scene's level count, the stored level and unlock before completion, then the unlock
// and the active panel expected after it.
struct UnlockCase {
    int levels, level, unlock, unlockAfter;
    const char* panel;
};

TEST_F(GameScene, UnlockRuleAndPanelTable) {
    const UnlockCase cases[] = {
        {10, 3, 3, 4, "pnLevelComplete"},        // the highest unlocked level opens the next
        {10, 2, 4, 4, "pnLevelComplete"},        // a replay of an earlier level opens nothing
        {10, 10, 10, 10, "pnLevelCompletetwo"},  // the last of ten: nothing beyond it
        {12, 10, 10, 11, "pnLevelCompletetwo"},  // level 10 of a longer list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.levels << " levels, level " << c.level);
        // Each row needs a fresh scene. With the last one still there, the path lookup below could
        // meet an old panel, and `roots` would hold pointers to the old levels ahead of the new
        // ones.
        for (GameObject* r : engine.roots()) engine.destroy(*r);
        frames(1);
        roots.clear();
        engine.journal().clear();
        build(c.levels, c.level, c.unlock);
        manager->LevelComplete();
        EXPECT_EQ(unlock(), c.unlockAfter);
        EXPECT_TRUE(engine.findPath(std::string("Game/") + c.panel)->isActive());
        EXPECT_FALSE(play->isActive());
    }
}

TEST_F(GameScene, FirstOutcomeWinsAndRepeatsDoNothing) {
    build(10, 3, 3);
    // Starting the scene already asked for an interstitial, so the journal is emptied to make the
    // count of 1 below belong to the completion.
    engine.journal().clear();
    manager->LevelComplete();
    manager->LevelComplete();
    manager->GameOver();
    frames(1);
    // The "Fun" line marks a call being taken and the plain line the outcome going through. The
    // second LevelComplete call adds neither, while GameOver still writes its "Fun" line.
    EXPECT_EQ(logged("Level Complete Fun"), 1);
    EXPECT_EQ(logged("Level Complete"), 1);
    EXPECT_EQ(logged("Game Over Fun"), 1);
    EXPECT_EQ(calls("ads.interstitial"), 1);
    EXPECT_EQ(unlock(), 4);
    EXPECT_FALSE(over->isActive()) << "a countdown after completion shows no game-over panel";
    // The single frame above and these 114 make 115, about 1.92 s, and the sound still plays.
    // Twelve more make 127, about 2.12 s, and it has been paused once, so the delay is held
    // between those two times.
    seconds(1.9f);
    EXPECT_EQ(calls("audio.pauseAll"), 0);
    seconds(0.2f);
    EXPECT_EQ(calls("audio.pauseAll"), 1);
    // Completion pauses the sound but leaves game time running, unlike the pause button, which
    // sets the scale to 0.
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(GameScene, CompletionAfterGameOverUnlocksNothing) {
    build(10, 3, 3);
    manager->GameOver();
    manager->LevelComplete();
    frames(1);
    EXPECT_EQ(logged("Level Complete Fun"), 1);
    // A count of 0 here beside 1 for "Level Complete Fun" relies on the log matching whole lines,
    // not parts of them.
    EXPECT_EQ(logged("Level Complete"), 0);
    EXPECT_TRUE(over->isActive());
    EXPECT_FALSE(complete->isActive());
    // Level 3 is the highest unlocked one, so a completion that went through would have made this
    // 4.
    EXPECT_EQ(unlock(), 3);
}

TEST_F(GameScene, PauseResumeAndNavigation) {
    build(10, 10, 10);
    engine.journal().clear();
    manager->btn_pause();
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_TRUE(pause->isActive());
    EXPECT_FALSE(play->isActive());
    EXPECT_EQ(calls("ads.interstitial"), 1);
    manager->btn_resume();
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_TRUE(play->isActive());
    EXPECT_FALSE(pause->isActive());

    manager->btn_Next();  // at the last level the same level loads again
    EXPECT_EQ(Preferences::Instance()->Level(), 10);
    // Start had hidden this panel, so finding it active shows that the button brought it back.
    EXPECT_TRUE(wait->isActive());
    EXPECT_EQ(calls("scene.load LoadingScene"), 1);
}

TEST_F(GameScene, NextMovesOnAndMainMenuWaitsATenthOfASecond) {
    build(10, 4, 4);
    manager->btn_Next();
    EXPECT_EQ(Preferences::Instance()->Level(), 5);
    engine.journal().clear();
    // btn_Next leaves the wait panel showing. Hiding it here makes the next check depend on
    // btn_MainMenu alone.
    wait->setActive(false);
    manager->btn_MainMenu();
    EXPECT_TRUE(wait->isActive());
    // Three frames, 0.05 s, are too early for the load. Six more reach 0.15 s, past the tenth of a
    // second, and it has been asked for once.
    seconds(0.05f);
    EXPECT_EQ(calls("scene.load MainMenu"), 0);
    seconds(0.1f);
    EXPECT_EQ(calls("scene.load MainMenu"), 1);
}

TEST_F(GameScene, TestLevelSwitchPlaysAndStoresItsLevel) {
    auto prefs = Preferences::Instance();
    prefs->setLevel(2);
    GameObject& root = engine.createDetached("Game");
    auto& lm = root.addComponent<LevelManager>();
    for (int i = 0; i < 10; ++i) {
        GameObject& r = engine.createObject("L" + std::to_string(i + 1), &root);
        r.setActive(false);
        lm.Levels.emplace_back(&r);
    }
    // The switch and its number must be in place before the scene is attached. Level 7 then
    // replaces the stored 2, both in what is played and in the store.
    lm.testLevel = true;
    lm.testLevelNum = 7;
    engine.attach(root);
    frames(1);
    EXPECT_EQ(Preferences::Instance()->Level(), 7);
    EXPECT_TRUE(lm.Levels[6]->isActive());
    EXPECT_EQ(logged("level 7"), 1);
}

TEST_F(GameScene, RespawnMovesThePlayerToTheLevelsSpawn) {
    Preferences::Instance()->setLevel(2);
    GameObject& root = engine.createDetached("Game");
    auto& lm = root.addComponent<LevelManager>();
    GameObject& player = engine.createObject("Player", &root);
    for (int i = 0; i < 2; ++i) {
        GameObject& r = engine.createObject("L" + std::to_string(i + 1), &root);
        r.setActive(false);
        lm.Levels.emplace_back(&r);
        GameObject& spawn = engine.createObject("Spawn" + std::to_string(i + 1), &root);
        // The spawns stand at x = 10 and x = 20, so a player at 20 shows that level 2 took the
        // second spawn and not the first.
        spawn.setPosition({10.0f * (i + 1), 1, 2});
        spawn.setEulerAngles({0, 90, 0});
        lm.playerSpawns.emplace_back(&spawn);
    }
    lm.Player = &player;
    lm.respawnPlayer = true;
    engine.attach(root);
    frames(1);
    EXPECT_EQ(player.position(), glm::vec3(20, 1, 2));
    EXPECT_NEAR(player.eulerAngles().y, 90.0f, 1e-3f);
}

// A damaged store may hold a level the scene does not have: the level manager plays the
// nearest real one, mends the store so every other reader agrees, and says so once.
TEST_F(GameScene, StoredLevelOutsideTheListIsMendedOnce) {
    // The values lie just outside and far outside each end of 1..10, and each goes to the end it
    // is nearer to: 0 and -5 to 1, 11 and 1000 to 10.
    const std::pair<int, int> cases[] = {{0, 1}, {-5, 1}, {11, 10}, {1000, 10}};
    for (auto [stored, played] : cases) {
        SCOPED_TRACE(stored);
        for (GameObject* r : engine.roots()) engine.destroy(*r);
        frames(1);
        roots.clear();
        engine.log().clear();
        build(10, stored, 1);
        EXPECT_TRUE(roots[static_cast<std::size_t>(played - 1)]->isActive());
        EXPECT_EQ(Preferences::Instance()->Level(), played);
        // An ASSERT, because the lines below index the log and must not run when it is shorter. It
        // also holds the warning to one line per start.
        ASSERT_EQ(engine.log().lines().size(), 2u);
        EXPECT_EQ(engine.log().lines()[0], "WARNING stored level " + std::to_string(stored) +
                                               " is outside 1..10; playing level " +
                                               std::to_string(played));
        EXPECT_EQ(engine.log().lines()[1], "level " + std::to_string(played));
    }
}

// No level is stored here, yet the error names level 1 and no warning comes before it, so an unset
// level counts as 1.
TEST_F(GameScene, MissingLevelRootOrSpawnIsOneErrorNamingTheField) {
    GameObject& root = engine.createDetached("Game");
    auto& lm = root.addComponent<LevelManager>();
    GameObject& only = engine.createObject("L1", &root);
    only.setActive(false);
    lm.Levels.emplace_back(&only);
    lm.Player = &engine.createObject("Player", &root);
    lm.respawnPlayer = true;  // but no spawn points
    engine.attach(root);
    frames(1);
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_EQ(
        engine.log().lines()[0],
        "ERROR LevelManager on Game (Start): field `playerSpawns` has no spawn point for level 1");
    EXPECT_FALSE(only.isActive()) << "what came after the fault is not done";
}

}  // namespace
}  // namespace digsite::testing
