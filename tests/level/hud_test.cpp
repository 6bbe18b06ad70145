/*
 * Tests of the on-screen helpers, run frame by frame in scenes built in code, plus a file test of
 * the best-time store. A test wires its scripts, calls start() to attach the scene and run the
 * first frame, then steps with frames() and checks text, active state, the log or the call
 * journal. Many checks stop one frame short of a deadline and then run that last frame, so being
 * early or late by a single frame fails. Time scale 0 separates what runs on real time (the
 * popup's close) from what waits for game time (countdown and fade).
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "level/AutoType.h"
#include "level/BestTime.h"
#include "level/Faderr.h"
#include "level/MissionUI.h"
#include "level/RunTimeInst.h"
#include "level/Timer.h"
#include "level_scene.h"
#include "platform/services/animator.h"

namespace digsite::testing {
namespace {

// Seconds become frame counts through this number, so 8 s is 480 frames; the exact-frame checks
// hold only while the fixture steps at the same rate.
constexpr int kFramesPerSecond = 60;

// ---- RunTimeInst ----

class PopupScene : public LevelScene {
protected:
    // The popup script must be on the object before start(), which attaches the scene and runs the
    // first frame.
    PopupScene() : instructions(popup()), popupScript(instructions.addComponent<RunTimeInst>()) {
        start();
    }
    // Declared before popupScript because members are initialised in this order and popupScript is
    // added to this object.
    GameObject& instructions;
    RunTimeInst& popupScript;
};

// A new ShowInst replaces the text but does not cancel the closes already waiting. The closes fall
// due at 8 s (0 + 8) and 10 s (5 + 5), and each hides whatever text is up at that moment.
TEST_F(PopupScene, EachCloseHidesThePopupAtItsOwnMomentWhateverItShows) {
    popupScript.ShowInst("first", 8);
    frames(5 * kFramesPerSecond);
    EXPECT_EQ(popupText(instructions), "first");
    popupScript.ShowInst("second", 5);
    EXPECT_EQ(popupText(instructions), "second");
    EXPECT_TRUE(popupShown(instructions));

    // 300 frames have passed, and 179 more make 479, one short of the first close at 480.
    frames(3 * kFramesPerSecond - 1);
    EXPECT_TRUE(popupShown(instructions));
    frames(1);  // 8 s: the first close hides the second text, 3 s after it appeared
    EXPECT_TRUE(popupHidden(instructions));
    EXPECT_EQ(popupText(instructions), "second");

    // This brings the clock to 9 s. The third text asks for 10 s, but the close left over from the
    // second call falls due at 10 s, so it is visible for one second.
    frames(1 * kFramesPerSecond);
    popupScript.ShowInst("third", 10);
    frames(1 * kFramesPerSecond - 1);
    EXPECT_TRUE(popupShown(instructions));
    frames(1);  // 10 s: the second close is still waiting and hides the third text
    EXPECT_TRUE(popupHidden(instructions));
}

// With the time scale at 0 game time stands still, yet the popup must still close after 240
// frames. The final check proves that the pause really held, so the close cannot have come from
// game time.
TEST_F(PopupScene, ClosesOnRealTimeDuringPause) {
    engine.setTimeScale(0);
    const double gameTime = engine.time().time;
    popupScript.ShowInst("paused", 4);
    frames(4 * kFramesPerSecond - 1);
    EXPECT_TRUE(popupShown(instructions));
    frames(1);
    EXPECT_TRUE(popupHidden(instructions));
    EXPECT_EQ(engine.time().time, gameTime);
}

// ---- Timer and MissionUI ----

// A countdown and a briefing panel beside a game manager with its panels.
class CountdownScene : public LevelScene {
protected:
    // Wires the scene and starts it, so fields must be filled in here, before start() runs the
    // first frame. With a briefing the level is set to 2, which selects the second of the three
    // missions: levels count from 1, list positions from 0.
    void build(int startSeconds, bool briefing = false) {
        auto& manager = addScript<GameManager>(object("Managers"));
        manager.pnLevelComplete = &object("pnLevelComplete", false);
        manager.pnLevelCompletetwo = &object("pnLevelCompletetwo", false);
        manager.pnGamePlay = &object("pnGamePlay");
        manager.pnGameOver = &object("pnGameOver", false);
        manager.pnPause = &object("pnPause", false);
        manager.pnPleaseWait = &object("pnPleaseWait", false);

        // The panel starts off, and the countdown cases expect it on after the start frame.
        timerPanel = &object("TimerPanel", false);
        GameObject& label = engine.createObject("Time", timerPanel);
        timeLabel = &label.addComponent<Text>();
        // A text no countdown would write, so a check can tell that starting leaves the label
        // alone and that the first tick is what changes it.
        timeLabel->text = "authored";
        timer = &addScript<Timer>(object("Countdown"));
        timer->time = startSeconds;
        timer->timeTxt = timeLabel;

        if (briefing) {
            Preferences::Instance()->setLevel(2);
            briefingPanel = &object("Briefing", false);
            mission = &addScript<MissionUI>(object("Mission"));
            mission->panelMission = briefingPanel;
            missionLabel = &object("MissionText").addComponent<Text>();
            mission->txtMission = missionLabel;
            mission->missions = {"first mission", "second mission", "third mission"};
        }
        start();
    }
    // Runs one more second and checks the label did not change before its last frame.
    void oneSecond() {
        // Copied rather than referenced, because the label changes under the comparison. The next
        // 59 frames must leave it as it was; the 60th may change it.
        const std::string before = timeLabel->text;
        frames(kFramesPerSecond - 1);
        EXPECT_EQ(timeLabel->text, before) << "ticked early";
        frames(1);
    }
    // Counts the log lines of the game-over call, so a repeated game over would show as 2.
    int gameOvers() { return logged("Game Over Fun"); }

    GameObject* timerPanel = nullptr;
    Text* timeLabel = nullptr;
    Timer* timer = nullptr;
    GameObject* briefingPanel = nullptr;
    MissionUI* mission = nullptr;
    Text* missionLabel = nullptr;
};

struct CountdownCase {
    int startSeconds;
    // Entry 0 is the label after the first second, so second n is found at index n - 1.
    std::vector<std::string> labels;  // after 1, 2, ... seconds
    int gameOverSecond;               // 0: not within the case
};

void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << "from " << c.startSeconds;
}

class CountdownCases : public CountdownScene,
                       public ::testing::WithParamInterface<CountdownCase> {};

// The tick that finds the time already at zero ends the game, rather than the tick that reaches
// zero. From 3 the label reads 2, 1, 0 after three seconds and the game ends on the fourth; from 0
// the first tick both writes "0" and ends it.
TEST_P(CountdownCases, CountsWholeSecondsAndEndsTheGameOneTickAfterZero) {
    const CountdownCase& c = GetParam();
    build(c.startSeconds);
    EXPECT_TRUE(timerPanel->isActive());
    EXPECT_EQ(timeLabel->text, "authored");
    // Covers whichever is later: for the start at 3 that is max(3, 4) = 4, so the game-over second
    // runs although it has no label of its own.
    const int last = std::max(static_cast<int>(c.labels.size()), c.gameOverSecond);
    for (int second = 1; second <= last; ++second) {
        SCOPED_TRACE(::testing::Message() << "after " << second << " s");
        oneSecond();
        if (second <= static_cast<int>(c.labels.size())) {
            EXPECT_EQ(timeLabel->text, c.labels[second - 1]);
        }
        // Checked after each second: the count must be 0 before the game-over second and exactly 1
        // from then on.
        EXPECT_EQ(gameOvers(), c.gameOverSecond != 0 && second >= c.gameOverSecond ? 1 : 0);
    }
    if (c.gameOverSecond == 0) return;
    EXPECT_TRUE(engine.findPath("Game/pnGameOver")->isActive());
    frames(3 * kFramesPerSecond);  // later ticks call GameOver again, to no effect
    // The time must stop at 0 and not run on into negative numbers.
    EXPECT_EQ(timer->time, 0);
    EXPECT_EQ(timeLabel->text, "0");
    EXPECT_EQ(gameOvers(), 1);
}

// The start at 61 shows that the label is a plain number of seconds, 60 and then 59, with no split
// into minutes.
INSTANTIATE_TEST_SUITE_P(Timer, CountdownCases,
                         ::testing::Values(CountdownCase{0, {"0"}, 1},
                                           CountdownCase{3, {"2", "1", "0"}, 4},
                                           CountdownCase{61, {"60", "59"}, 0}),
                         [](const auto& info) {
                             return "From" + std::to_string(info.param.startSeconds);
                         });

// An open briefing holds game time at scale 0, and the countdown stands still with it. Five
// seconds of frames therefore change nothing, and closing the panel lets the first tick arrive
// after one full second.
TEST_F(CountdownScene, BriefingFreezesTheGameAndTheCountdownUntilClosed) {
    build(3, true);
    EXPECT_TRUE(briefingPanel->isActive());
    EXPECT_EQ(missionLabel->text, "second mission");
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    frames(5 * kFramesPerSecond);
    EXPECT_EQ(timeLabel->text, "authored");

    mission->btnCloseBriefing();
    EXPECT_FALSE(briefingPanel->isActive());
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    frames(kFramesPerSecond);
    EXPECT_EQ(timeLabel->text, "2");

    // Opening the briefing again must freeze the game at once, before another frame runs, and keep
    // the "2" already reached.
    mission->btnOpenBriefing();
    EXPECT_TRUE(briefingPanel->isActive());
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    frames(5 * kFramesPerSecond);
    EXPECT_EQ(timeLabel->text, "2");
    EXPECT_EQ(gameOvers(), 0);
}

// Level 4 has no entry in a list of two. The panel still opens, but the time scale must stay at 1,
// otherwise a content mistake would leave the game frozen.
TEST_F(CountdownScene, MissionListWithoutTheLevelIsOneErrorAndTheGameRuns) {
    Preferences::Instance()->setLevel(4);
    briefingPanel = &object("Briefing", false);
    mission = &addScript<MissionUI>(object("Mission"));
    mission->panelMission = briefingPanel;
    mission->txtMission = &object("MissionText").addComponent<Text>();
    mission->missions = {"first mission", "second mission"};
    start();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("`missions` has 2 texts; there is none for level 4"),
              std::string::npos)
        << errors()[0];
    EXPECT_TRUE(briefingPanel->isActive());
    EXPECT_EQ(engine.time().timeScale, 1.0f);
}

// ---- AutoType ----

class TypewriterScene : public LevelScene {
protected:
    // The label is set to "old" before the scene starts, so a test can see that typing replaces
    // existing text instead of adding to it.
    TypewriterScene()
        : label(object("Label").addComponent<Text>()),
          typewriter(addScript<AutoType>(object("Typewriter"))) {
        label.text = "old";
        start();
    }
    // The label's text after the call and after every frame that changed it: {frame, text}.
    std::vector<std::pair<int, std::string>> changes(int frameCount) {
        // The entry for frame 0 is taken before any frame runs, because typeText writes its first
        // character during the call itself.
        std::vector<std::pair<int, std::string>> out{{0, label.text}};
        for (int f = 1; f <= frameCount; ++f) {
            frames(1);
            // A frame is recorded only when the text differs from the last recorded one, so the
            // result lists exactly the frames on which a character arrived.
            if (label.text != out.back().second) out.emplace_back(f, label.text);
        }
        return out;
    }
    Text& label;
    AutoType& typewriter;
};

struct TypingCase {
    const char* name;
    std::string text;
    std::optional<float> letterPause;  // none: the initial 0.2 s
    // The full expected history as {frame, text}, starting with frame 0, the state right after the
    // call.
    std::vector<std::pair<int, std::string>> changes;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class TypingCases : public TypewriterScene, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingCases, OneCharacterAtATimeEveryFramePlusLetterPause) {
    const TypingCase& c = GetParam();
    if (c.letterPause) typewriter.letterPause = *c.letterPause;
    typewriter.typeText(&label, c.text);
    EXPECT_EQ(typewriter.message, c.text);
    // Sixty frames run well past the last expected change at frame 26, so an extra character or a
    // late rewrite would appear as a surplus entry.
    EXPECT_EQ(changes(60), c.changes);
}

// A pause of 0.1 s is 6 frames, plus the one frame makes 7, so the accented case changes at 7 and
// 14. Its second letter takes two bytes in UTF-8 and must be added in one step. The empty text
// clears the label at once and changes nothing afterwards.
INSTANTIATE_TEST_SUITE_P(
    AutoType, TypingCases,
    ::testing::Values(
        // one frame, then 0.2 s (12 frames at 60 frames per second)
        TypingCase{"Abc", "abc", std::nullopt, {{0, "a"}, {13, "ab"}, {26, "abc"}}},
        TypingCase{"Empty", "", std::nullopt, {{0, ""}}},
        // a letter beyond ASCII arrives whole, never as half of its bytes
        TypingCase{
            "Accented", "h\xC3\xA9!", 0.1f, {{0, "h"}, {7, "h\xC3\xA9"}, {14, "h\xC3\xA9!"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second call does not stop the first. It resets the label to "x", then both go on appending
// to the same text in turn, first call first: b, y, c, z. The message field holds only the latest
// text.
TEST_F(TypewriterScene, SecondCallInterleavesWithTheFirst) {
    typewriter.typeText(&label, "abc");
    typewriter.typeText(&label, "xyz");
    EXPECT_EQ(label.text, "x");
    frames(60);
    EXPECT_EQ(label.text, "xbycz");
    EXPECT_EQ(typewriter.message, "xyz");
}

// ---- Faderr ----

TEST_F(LevelScene, FadeHoldsForItsSecondsOfGameTimeThroughTheTwoFlags) {
    GameObject& cover = object("Fade");
    auto& animator = cover.addComponent<Animator>();
    auto& fade = addScript<Faderr>(cover);
    start();
    // The two flags must be set during the call, before any frame runs, and in this order.
    fade.FadeMe(4);
    EXPECT_EQ(journal().calls(),
              (std::vector<std::string>{"animator.bool Game/Fade FadeIN true",
                                        "animator.bool Game/Fade FadeOut false"}));
    engine.setTimeScale(0);  // a pause holds the cover
    frames(kFramesPerSecond);
    engine.setTimeScale(1);
    // The 60 paused frames must not count towards the 4 s. If they did, the cover would lift after
    // 180 of these frames instead of 240.
    frames(4 * kFramesPerSecond - 1);
    EXPECT_TRUE(animator.getBool("FadeIN"));
    EXPECT_FALSE(animator.getBool("FadeOut"));
    frames(1);
    EXPECT_FALSE(animator.getBool("FadeIN"));
    EXPECT_TRUE(animator.getBool("FadeOut"));
    // Two calls at the start and two at the end: the flags are not written again on the frames
    // between.
    EXPECT_EQ(journal().calls().size(), 4u);
}

// ---- content faults: one error line that says what and where ----

TEST_F(LevelScene, HudContentFaultsAreOneErrorLineNamingTheObject) {
    // One object without a child label or an Animator serves all three faults, so each message has
    // the same path to name.
    GameObject& bare = object("Bare");
    auto& popupScript = bare.addComponent<RunTimeInst>();
    auto& fade = addScript<Faderr>(bare);
    auto& typewriter = addScript<AutoType>(bare);
    start();
    const struct {
        const char* what;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"popup without a label", [&] { popupScript.ShowInst("x", 1); },
         "the popup Game/Bare has no child 0 (its label)"},
        {"fade without an animator", [&] { fade.FadeMe(1); }, "Game/Bare carries no Animator"},
        {"typewriter without a label", [&] { typewriter.typeText(nullptr, "x"); },
         "reference is empty or destroyed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log also drops lines from start() and from the previous case, so the single
        // error counted below belongs to this call.
        engine.log().clear();
        // guarded runs the call and turns its failure into a log line, so the loop can go on to
        // the next case.
        engine.guarded(&popupScript, "test", c.call);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(c.message), std::string::npos) << errors()[0];
    }
}

// Best times live in their own file: what was written reads back, and a damaged file or a
// damaged entry reads as no record rather than failing the level's end.
TEST(BestTimeTest, TheFileReadsBackAndDamageCountsAsNoRecord) {
    // The folder is removed first so that records left by an interrupted run cannot leak in. The
    // first read therefore meets a missing file, and the write has to succeed although the folder
    // does not exist yet.
    const auto dir = std::filesystem::temp_directory_path() / "digsite-best-times-test";
    std::filesystem::remove_all(dir);
    const auto file = dir / BestTime::kFileName;
    EXPECT_TRUE(readBestTimes(file).empty());
    ASSERT_TRUE(writeBestTimes(file, {{1, 83.5}, {10, 300.0}}));
    EXPECT_EQ(readBestTimes(file), (std::map<int, double>{{1, 83.5}, {10, 300.0}}));
    for (const char* damaged :
         {"not json", "[1, 2]", R"({"1": "fast", "x": 3, "2": -4, "3": 61})"}) {
        SCOPED_TRACE(damaged);
        // The stream is a temporary, so it is closed and its text written out at the end of this
        // statement, before the file is read.
        std::ofstream(file, std::ios::trunc) << damaged;
        const auto times = readBestTimes(file);
        EXPECT_EQ(times.count(1), 0u);
        EXPECT_EQ(times.count(2), 0u);
    }
    // The file still holds the last damaged text. Damage is judged entry by entry: the word, the
    // key that is no number and the negative time are dropped, while level 3 keeps its 61 seconds.
    EXPECT_EQ(readBestTimes(file), (std::map<int, double>{{3, 61.0}}));
    // The fraction is cut off, not rounded: 65.9 s counts as 65, one minute and five seconds, and
    // the seconds are padded to two digits.
    EXPECT_EQ(clockWords(65.9), "1:05");
    EXPECT_EQ(clockWords(0.0), "0:00");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace digsite::testing
