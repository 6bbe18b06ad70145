/*
 * Delivers trigger contacts to the digging scripts by hand, advances the engine by seconds or
 * frames, then compares active flags, pile size, bucket pitch, private counters and log lines.
 * Each fixture's build() sets the level, makes the objects and wires the script's references
 * before start() runs Start and wipes the log and journal, so later counts cover only what the
 * test itself caused. Most waits end about 0.1 s before or after an expected event, so changing
 * one wait shifts all the later times in that test. One test uses a Bullet world and a moving arm
 * instead of contacts delivered by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "earthworks_scene.h"
#include "machines/ExcavatorControl.h"
#include "missions/earthworks/Digging.h"
#include "missions/earthworks/GravelToRoller.h"
#include "missions/earthworks/NEWDIGING.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/rigidbody.h"

namespace digsite::testing {
namespace {

// For piles that have the same size on all three axes; sizes that differ by axis are written out
// in full.
glm::vec3 uniform(float s) {
    return glm::vec3(s);
}

// ---- NEWDIGING ----

class Excavation : public EarthworksScene {
protected:
    // An excavator with its bucket, the hand-over objects and every level's dump place: the
    // level-2 place visible but not rendered, levels 3 to 8 inactive, level 10's active.
    void build(int levelNumber) {
        // Set before start(), so the level is already in place when Start runs.
        level(levelNumber);
        excavator = &object("Excavator");
        // The bucket hangs under the excavator, so switching the excavator off takes the bucket
        // and the routines of its script with it. The level 10 tests depend on this.
        bucketObject = &bucket("Bucket", excavator);
        script = &addScript<NEWDIGING>(*bucketObject);
        script->Excavator = excavator;
        // Both loaders begin inactive while the camera, panel and old excavators begin active, so
        // a hand-over shows as one group coming on and the other going off.
        script->loader = &object("Loader", nullptr, false);
        script->loader2 = &object("Loader2", nullptr, false);
        script->exacavatorcam = &object("ExcavatorCam");
        script->excavatorctrl = &object("ExcavatorCtrl");
        script->excavatorold = &object("ExcavatorOld");
        script->excavatorold2 = &object("ExcavatorOld2");
        GameObject& two = dumpPlace("GravelPlace2");
        two.getComponent<Renderer>()->setEnabled(false);
        script->GravelPlace2 = &two;
        script->GravelPlace3 = &dumpPlace("GravelPlace3", false);
        script->GravelPlace4 = &dumpPlace("GravelPlace4", false);
        script->GravelPlace5 = &dumpPlace("GravelPlace5", false);
        script->GravelPlace6 = &dumpPlace("GravelPlace6", false);
        script->GravelPlace7 = &dumpPlace("GravelPlace7", false);
        script->GravelPlace8 = &dumpPlace("GravelPlace8", false);
        script->GravelPlace10 = &dumpPlace("GravelPlace10");
        // Comes last, so that every reference is filled before the script's Start.
        start();
    }
    // The index is the level minus 1, so level 10 reads places[9]. Levels 1 and 9 have no place
    // and would dereference null; pass only 2 to 8 or 10.
    GameObject& placeOf(int levelNumber) {
        const Ref<GameObject> places[] = {nullptr,
                                          script->GravelPlace2,
                                          script->GravelPlace3,
                                          script->GravelPlace4,
                                          script->GravelPlace5,
                                          script->GravelPlace6,
                                          script->GravelPlace7,
                                          script->GravelPlace8,
                                          nullptr,
                                          script->GravelPlace10};
        return *places[levelNumber - 1];
    }
    // A new dig area, touched by the bucket.
    Ref<GameObject> dig() {
        // The counter is raised first, giving Dig1, Dig2 and so on. The caller gets a Ref, which
        // turns empty when the script destroys the area, where a plain reference would dangle.
        GameObject& area = digArea("Dig" + std::to_string(++digs));
        touch(*bucketObject, area);
        return area;
    }
    // These indexes follow the order in which bucket() creates the children: Load, Dust, Dust2.
    GameObject& load() { return *bucketObject->child(0); }
    GameObject& dust() { return *bucketObject->child(1); }
    GameObject& dust2() { return *bucketObject->child(2); }

    // Non-owning pointers, null until build() or a test that does its own wiring fills them.
    GameObject* excavator = nullptr;
    GameObject* bucketObject = nullptr;
    NEWDIGING* script = nullptr;
    int digs = 0;
};

// Only the first pile size depends on the level; the second and third are the same for every case
// and stand in the test body.
struct ThreeLoadCase {
    int level;
    glm::vec3 firstPile;
};

class ThreeLoads : public Excavation, public ::testing::WithParamInterface<ThreeLoadCase> {};

// One pass per load: dig, 1.1 s for the bucket to turn in, dump, then 2.1 s for the pile to grow
// and the bucket to come back level.
TEST_P(ThreeLoads, DigShowsThePlaceAndEachDumpGrowsThePileOneStep) {
    const ThreeLoadCase c = GetParam();
    build(c.level);
    GameObject& place = placeOf(c.level);
    const glm::vec3 sizes[] = {c.firstPile, uniform(0.4502901f), uniform(0.6145193f)};
    const std::string n = std::to_string(c.level);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Ref<GameObject> area = dig();
        EXPECT_TRUE(load().isActive());
        EXPECT_TRUE(script->count);
        // Level 2's place was active but not rendered from the start, so its renderer is what a
        // dig changes; the other places start inactive.
        if (c.level == 2)
            EXPECT_TRUE(place.getComponent<Renderer>()->isEnabled());
        else
            EXPECT_TRUE(place.isActive());
        frames(1);
        EXPECT_TRUE(isGone(area)) << "a dig destroys its dig area";
        // Outlasts the dig turn, which must stop at 61 degrees.
        seconds(1.1f);
        EXPECT_NEAR(pitch(*bucketObject), 61, 1e-3);

        touch(*bucketObject, place);
        EXPECT_FALSE(load().isActive());
        EXPECT_TRUE(dust().isActive()) << "dust at once on a dump";
        EXPECT_FALSE(script->count);
        EXPECT_TRUE(place.getComponent<Renderer>()->isEnabled()) << "only levels 4 and 5 hide it";
        seconds(2.1f);
        expectScale(pile(place), sizes[i]);
        EXPECT_NEAR(pitch(*bucketObject), 0, 1e-3);
        EXPECT_EQ(place.getComponent<MinimapMarker>()->isEnabled(), i < 2 || c.level != 2)
            << "only level 2's third dump removes the place's marker";
    }
    // Both touches of a load write the level number, then comes the running count, or complete2
    // for the third. Level 3 therefore gives 3, 3, 1, 3, 3, 2, 3, 3, complete2.
    EXPECT_EQ(scriptLog(), (std::vector<std::string>{n, n, "1", n, n, "2", n, n, "complete2"}));
    // Level 3 counts in its own field while the other four levels share levltwocount. The third
    // dump leaves the counter at 2, except on level 2, where it goes back to 0.
    EXPECT_EQ(intField(*script, c.level == 3 ? "levlthreecount" : "levltwocount"),
              c.level == 2 ? 0 : 2);
    seconds(1.0f);  // 3.1 s after the third dump
    EXPECT_EQ(completed(), c.level != 2) << "level 2 hands over instead";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The generator names cases Level2, Level3 and so on. gtest requires unique names within a suite,
// so a level can be listed only once.
INSTANTIATE_TEST_SUITE_P(
    Levels, ThreeLoads,
    ::testing::Values(ThreeLoadCase{2, {0.3145193f, 0.2645319f, 0.1768267f}},
                      ThreeLoadCase{3, uniform(0.3145193f)}, ThreeLoadCase{6, uniform(0.3145193f)},
                      ThreeLoadCase{7, uniform(0.3145193f)}, ThreeLoadCase{8, uniform(0.3145193f)}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(Excavation, ThreeLoadReturnTweenGovernsSoTheBucketNeverShowsTheDumpPose) {
    build(3);
    dig();
    seconds(1.1f);
    touch(*bucketObject, placeOf(3));
    // Starts above the dug pose of 61 degrees, so the first sample replaces it.
    float lowest = 90;
    // Sampling after every frame catches a brief dip below level, which a single check at the end
    // would miss.
    for (int i = 0; i < 70; ++i) {
        frames(1);
        lowest = std::min(lowest, pitch(*bucketObject));
    }
    EXPECT_GT(lowest, -0.01f);
    EXPECT_NEAR(pitch(*bucketObject), 0, 1e-3);
}

TEST_F(Excavation, FurtherDumpsAfterTheThirdCompleteAgainButTheGameManagerActsOnce) {
    build(6);
    // Dumps come 0.5 s apart, before the earlier piles have finished. The counter stays at 2 after
    // the third dump, so the fourth takes the same branch and logs complete2 a second time.
    for (int i = 0; i < 4; ++i) {
        dig();
        touch(*bucketObject, placeOf(6));
        seconds(0.5f);
    }
    EXPECT_EQ(logged("complete2"), 2);
    seconds(4);
    // The extra dump adds no growth: the pile ends at the third size.
    expectScale(pile(placeOf(6)), uniform(0.6145193f));
    EXPECT_TRUE(completed());
    EXPECT_EQ(completions(), 1);
}

TEST_F(Excavation, LevelTwoCountsOverAfterTheThirdDumpAndHandsOverToTheLoader) {
    build(2);
    GameObject& place = placeOf(2);
    for (int i = 0; i < 3; ++i) {
        dig();
        touch(*bucketObject, place);
        // The third wait is cut to 0.5 s so that the next dump lands while the hand-over is still
        // pending.
        seconds(i < 2 ? 2.1f : 0.5f);
    }
    EXPECT_FALSE(place.getComponent<MinimapMarker>()->isEnabled());
    EXPECT_EQ(journal().count("minimap.removeMarker Game/GravelPlace2"), 1);

    // 0.5 s after the third dump: a fourth starts the count over from the first size.
    dig();
    touch(*bucketObject, place);
    seconds(1.4f);  // 1.9 s after the third dump
    EXPECT_TRUE(script->exacavatorcam->isActive());
    EXPECT_EQ(calls("fader.in 1"), 0);
    seconds(0.2f);  // 2.1 s: the screen covers and the excavator's camera, panel and stand-in go
    EXPECT_EQ(calls("fader.in 1"), 1);
    EXPECT_FALSE(script->exacavatorcam->isActive());
    EXPECT_FALSE(script->excavatorctrl->isActive());
    EXPECT_FALSE(script->excavatorold->isActive());
    EXPECT_FALSE(script->loader->isActive());
    EXPECT_TRUE(excavator->isActive());
    // The third dump put the counter back to 0 and the fourth raised it to 1; the pending
    // hand-over went ahead regardless.
    EXPECT_EQ(intField(*script, "levltwocount"), 1);

    seconds(1.0f);  // 3.1 s: the loader takes over behind the uncovering screen
    EXPECT_TRUE(script->loader->isActive());
    EXPECT_FALSE(excavator->isActive());
    EXPECT_EQ(calls("fader.out 1"), 1);
    // With the count restarted, the fourth dump takes the pile back to the first size instead of
    // leaving it at the third.
    expectScale(pile(place), glm::vec3(0.3145193f, 0.2645319f, 0.1768267f));
    // Long enough for a delayed completion to show itself if the hand-over had started one.
    seconds(5);
    EXPECT_FALSE(completed()) << "the hand-over completes nothing";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// The counter is the name of a private script field, read through the type registry, because
// levels 4 and 5 count in separate fields. Sizes are in dump order.
struct FiveLoadCase {
    int level;
    const char* counter;
    glm::vec3 sizes[5];
};

class FiveLoads : public Excavation, public ::testing::WithParamInterface<FiveLoadCase> {};

// Timeline of one dump: the bucket turns out to -70, the pile is full and counted at 2 s, and only
// then does the bucket return, level again by 3.2 s.
TEST_P(FiveLoads, EachPileSizeThenCompletionAfterTheFifth) {
    const FiveLoadCase& c = GetParam();
    build(c.level);
    GameObject& place = placeOf(c.level);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        dig();
        seconds(1.1f);
        // Switched on by hand, so the check after the touch passes only if this very dump hides
        // the place.
        place.getComponent<Renderer>()->setEnabled(true);
        touch(*bucketObject, place);
        EXPECT_FALSE(place.getComponent<Renderer>()->isEnabled());
        seconds(1.5f);
        // pitch() folds angles above 180, so an Euler x of 290 reads as 290 - 360 = -70.
        EXPECT_NEAR(pitch(*bucketObject), -70, 1e-3) << "the return waits for the pile";
        EXPECT_EQ(intField(*script, c.counter), i) << "counted when the pile has grown";
        seconds(0.6f);
        expectScale(pile(place), c.sizes[i]);
        EXPECT_EQ(intField(*script, c.counter), i + 1);
        // Brings the clock to 1.5 + 0.6 + 1.1 = 3.2 s after the dump, past the return turn that
        // began at 2 s.
        seconds(1.1f);
        EXPECT_NEAR(pitch(*bucketObject), 0, 1e-3);
    }
    EXPECT_EQ(logged(c.level == 4 ? "complete4" : "complete5"), 1);
    // This is 3.2 s after the fifth dump but only 1.2 s after its pile was full, so the level must
    // not have ended yet.
    EXPECT_FALSE(completed());
    seconds(2.0f);  // 3.2 s after the fifth pile
    EXPECT_TRUE(completed());

    // A sixth dump: no pile growth, and the bucket stays turned out.
    dig();
    touch(*bucketObject, place);
    // A counted load would have raised the counter at 2 s and begun its return by now, so the wait
    // separates a stopped bucket from a slow one.
    seconds(3);
    expectScale(pile(place), c.sizes[4]);
    EXPECT_NEAR(pitch(*bucketObject), -70, 1e-3);
    EXPECT_EQ(intField(*script, c.counter), 5);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Level 4 adds 0.1 per axis each time, 0.3145193 to 0.4145193 and so on, but for the noted z.
// Level 5 grows unevenly, by 0.0357708 and then 0.1658446, so both lists are written out.
INSTANTIATE_TEST_SUITE_P(
    Levels, FiveLoads,
    ::testing::Values(FiveLoadCase{4,
                                   "DigCountfour",
                                   {{0.3145193f, 0.2645319f, 0.1768267f},
                                    {0.4145193f, 0.3645319f, 0.2768267f},
                                    {0.5145193f, 0.4645319f, 0.3768267f},
                                    {0.6145193f, 0.5645319f, 0.4768267f},
                                    {0.7145193f, 0.6645319f, 0.4768267f}}},  // the fifth keeps z
                      FiveLoadCase{5,
                                   "DigCountfive",
                                   {uniform(0.5145193f), uniform(0.5502901f), uniform(0.7161347f),
                                    uniform(0.8265212f), uniform(1.048591f)}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The size and the next count follow from the counter as it stood at the dump. Both dumps see 0,
// so both grow the pile to the first size and both write 1, not 1 and then 2.
TEST_F(Excavation, TwoDumpsFromTheSameCounterGrowTheSamePileAndCountOnce) {
    build(5);
    GameObject& place = placeOf(5);
    dig();
    touch(*bucketObject, place);
    seconds(0.5f);
    dig();
    touch(*bucketObject, place);  // within 2 s: the counter is still 0
    // Ends 3 s after the first dump; the two piles finish at about 2 s and 2.5 s.
    seconds(2.5f);
    expectScale(pile(place), uniform(0.5145193f));
    EXPECT_EQ(intField(*script, "DigCountfive"), 1);
    EXPECT_EQ(logged("1"), 2) << "each pile end writes the new count";
    // The counter now reads 1, so this dump picks the second size.
    dig();
    touch(*bucketObject, place);
    seconds(2.1f);
    expectScale(pile(place), uniform(0.5502901f));
    EXPECT_EQ(intField(*script, "DigCountfive"), 2);
}

// No dump is needed on level 10: the dig alone grows the pile until 3 s, brings in the second
// loader at that point and switches the excavator off at 3.5 s.
TEST_F(Excavation, LevelTenFirstDigHandsOverThreeAndAHalfSecondsLater) {
    build(10);
    GameObject& place = placeOf(10);
    Ref<GameObject> area = dig();
    EXPECT_FALSE(place.getComponent<MinimapMarker>()->isEnabled());
    EXPECT_FALSE(load().isActive()) << "level 10 shows no load";
    EXPECT_FALSE(script->count);
    seconds(0.2f);
    EXPECT_TRUE(dust2().isActive());
    EXPECT_FALSE(dust().isActive());
    EXPECT_TRUE(isGone(area));
    EXPECT_GT(pitch(*bucketObject), -0.01f) << "the return tween governs the -61 turn";

    seconds(2.7f);  // 2.9 s
    EXPECT_FALSE(script->loader2->isActive());
    seconds(0.2f);  // 3.1 s: the pile has grown; the loader is in, the camera and panel out
    expectScale(pile(place), uniform(0.4145193f));
    EXPECT_TRUE(script->loader2->isActive());
    EXPECT_FALSE(script->exacavatorcam->isActive());
    EXPECT_FALSE(script->excavatorctrl->isActive());
    EXPECT_FALSE(script->excavatorold2->isActive());
    EXPECT_TRUE(excavator->isActive());
    seconds(0.3f);  // 3.4 s
    EXPECT_TRUE(excavator->isActive());
    EXPECT_EQ(calls("fader.out 1"), 0);
    seconds(0.2f);  // 3.6 s
    EXPECT_FALSE(excavator->isActive());
    EXPECT_EQ(calls("fader.out 1"), 1);
    // Unlike level 2, this hand-over only uncovers the screen and does not cover it first.
    EXPECT_EQ(calls("fader.in 1"), 0);
    seconds(5);
    EXPECT_FALSE(completed());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Two hand-overs overlap here: the third dig starts one at 2.7 s, and the end of the first pile
// starts another at 3 s. The first to finish switches the excavator off.
TEST_F(Excavation, LevelTenThirdDigHandsOverAgainAndAFourthOnlyCounts) {
    build(10);
    GameObject& place = placeOf(10);
    dig();
    seconds(1);
    dig();
    seconds(1.7f);  // 2.7 s: the second size governs the pile
    // The tolerance is narrow enough to tell the sizes apart: the first size, 0.4145193, lies
    // about 0.036 away and would fail.
    EXPECT_NEAR(pile(place).localScale().x, 0.4502901f, 0.02f);
    dig();  // third: a hand-over starts at once
    EXPECT_EQ(logged("complete2"), 1);
    EXPECT_TRUE(script->loader2->isActive());
    EXPECT_FALSE(script->exacavatorcam->isActive());
    seconds(0.2f);  // 2.9 s
    Ref<GameObject> fourth = dig();
    // On this level the dig itself counts, at once, without waiting for the pile.
    EXPECT_EQ(intField(*script, "levelcountten"), 4);
    // The third dig has already switched the camera off. Turning it on again by hand is what makes
    // the second hand-over visible.
    script->exacavatorcam->setActive(true);
    seconds(0.2f);  // 3.1 s: the first pile's end has started the hand-over a second time
    EXPECT_FALSE(script->exacavatorcam->isActive());
    EXPECT_TRUE(excavator->isActive());
    seconds(0.2f);  // 3.3 s: the third dig's hand-over has ended the excavator's part
    EXPECT_FALSE(excavator->isActive());
    EXPECT_EQ(calls("fader.out 1"), 1);
    seconds(2.1f);  // 5.4 s
    // The fourth dig picks no new size, so the pile ends at the third.
    expectScale(pile(place), uniform(0.745193f));
    EXPECT_TRUE(isGone(fourth));
    // The second hand-over was a routine of the switched-off bucket: it stopped with it.
    EXPECT_EQ(calls("fader.out 1"), 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Excavation, LevelTenHandOverThatAlreadySwitchedTheExcavatorOffIsNotRepeated) {
    build(10);
    dig();
    seconds(0.5f);
    dig();
    seconds(0.5f);
    dig();  // 1 s: hands over, the excavator goes at 1.5 s, before the first pile ends at 3 s
    // Runs to 4 s, past the first pile's end at 3 s and past 3.5 s, when a hand-over begun there
    // would have called fader.out again.
    seconds(3);
    EXPECT_FALSE(excavator->isActive());
    EXPECT_EQ(calls("fader.out 1"), 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Excavation, DustStopsAreNotPairedWithStarts) {
    build(3);
    dig();  // dust at 0.1 s, its stop at 5.1 s
    seconds(3);
    touch(*bucketObject, placeOf(3));  // dust again at 3 s, its stop at 8 s
    // Now at 5.0 s, just before the first stop is due at 5.1 s.
    seconds(2.0f);
    EXPECT_TRUE(dust().isActive());
    seconds(0.2f);  // 5.2 s: the earliest stop ends the later start's dust too
    EXPECT_FALSE(dust().isActive());
    // Now at 7.9 s, still before the second stop at 8 s: the dust stays off and is not restarted
    // in between.
    seconds(2.7f);
    EXPECT_FALSE(dust().isActive());
}

TEST_F(Excavation, ContactsThatChangeNothing) {
    struct Case {
        int level;
        const char* what;
        bool loaded;      // the bucket holds a load before the contact
        const char* tag;  // of the entering body
        // Whether the touch still writes the level number, although it changes nothing else.
        bool logsTheLevel;
    };
    const Case cases[] = {
        {3, "another tag", false, "tree", true},
        {3, "a dump place with an empty bucket", false, "GravelPlace", true},
        {3, "a dig area with a loaded bucket", true, "DigArea", true},
        {1, "level 1 has no branch", false, "DigArea", false},
        {9, "level 9 has no branch", false, "DigArea", false},
        {11, "nor has level 11", false, "DigArea", false},
    };
    // Built once, for level 3; the loop then changes the level under the running script.
    build(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last three cases touch a dig area with an empty bucket, which level 3 would dig.
        // They pass only if the script goes by the level current at the contact.
        level(c.level);
        // Sets the flag alone and leaves the load object inactive, so the later check on load()
        // holds for the loaded case too.
        script->count = c.loaded;
        GameObject& body = tagged(std::string("Body") + c.tag, c.tag);
        // Gives the body a pile of known size as child 0, so any unwanted growth would show.
        object("Pile", &body).setLocalScale(glm::vec3(0.1f));
        engine.log().clear();
        touch(*bucketObject, body);
        seconds(3);
        EXPECT_FALSE(isGone(&body));
        EXPECT_EQ(script->count, c.loaded);
        EXPECT_FALSE(load().isActive());
        EXPECT_FALSE(dust().isActive());
        expectScale(*body.child(0), glm::vec3(0.1f));
        EXPECT_NEAR(pitch(*bucketObject), 0, 1e-3);
        EXPECT_EQ(scriptLog(), c.logsTheLevel ? std::vector<std::string>{std::to_string(c.level)}
                                              : std::vector<std::string>{});
        engine.destroy(body);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(Excavation, AnEmptyPlaceEndsTheDigWithOneErrorNamingItAndKeepsWhatWasDone) {
    build(3);
    // Emptied only after build(), so the failure comes from the dig and not from Start.
    script->GravelPlace3 = nullptr;
    Ref<GameObject> area = dig();
    frames(1);
    // An ASSERT, because the next lines index errors()[0].
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("`GravelPlace3`"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[0].find("Game/Excavator/Bucket"), std::string::npos) << errors()[0];
    // The steps taken before the empty reference was reached are kept: the bucket counts as
    // loaded, shows its load, and the area is destroyed.
    EXPECT_TRUE(script->count);
    EXPECT_TRUE(load().isActive());
    EXPECT_TRUE(isGone(area));
}

// The arm really lowered by its axis carries the bucket's trigger into a dig area.
TEST_F(Excavation, BucketSwungByTheArmControlDigsThroughThePhysicsStep) {
    // Installed before the first collider or body is made, so all of them are created with this
    // world in place.
    engine.setPhysics(std::make_unique<BulletWorld>(engine));
    level(3);
    excavator = &object("Excavator");
    // Kinematic and without gravity, so the machine does not fall and only the arm's turning moves
    // the bucket.
    auto& body = excavator->addComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    GameObject& arm = object("Arm", excavator);
    bucketObject = &bucket("Bucket", &arm);
    bucketObject->setLocalPosition({0, 0, 3});  // +x turns take it down toward -y
    script = &addScript<NEWDIGING>(*bucketObject);
    script->GravelPlace3 = &dumpPlace("GravelPlace3", false);
    auto& control = addScript<ExcavatorControl>(*excavator);
    control.lBow = &arm;
    control.hand = bucketObject;
    control.minLBow = -10;
    // At 80 degrees the bucket, 3 units out, sits near y = -3 sin 80 = -2.95 and z = 3 cos 80 =
    // 0.52, about half a unit from the area's centre at (0, -3, 0).
    control.maxLBow = 80;
    control.value = {2, 0, 0};
    Ref<GameObject> area = &digArea("Ground");
    area->setPosition({0, -3, 0});
    start();

    // Without input the area must survive, which shows that the bucket does not already touch it
    // at rest.
    frames(30);
    EXPECT_FALSE(isGone(area));
    engine.input().setAxis("ExcvatorArm", 1);
    // Stops as soon as the area is gone; the cap of 120 frames keeps a missed contact from looping
    // forever.
    for (int i = 0; i < 120 && area; ++i) frames(1);
    EXPECT_TRUE(isGone(area));
    EXPECT_TRUE(script->count);
    EXPECT_TRUE(script->GravelPlace3->isActive());
}

// ---- Digging: level 1 ----

class SingleLoad : public EarthworksScene {
protected:
    void build(int levelNumber) {
        level(levelNumber);
        excavator = &object("Excavator");
        // The level 6 tests read this body's constraints through frozen().
        excavator->addComponent<Rigidbody>().isKinematic = true;
        bucketObject = &bucket("Bucket", excavator);
        script = &addScript<Digging>(*bucketObject);
        popupObject = &popup();
        script->RuntimeInstr = popupObject;
        script->Excavator = excavator;
        script->GravelPlace = &dumpPlace("GravelPlace", false);
        script->Parking = &object("Parking", nullptr, false);
        start();
    }
    GameObject& load() { return *bucketObject->child(0); }
    GameObject& dust() { return *bucketObject->child(1); }
    // Returns the whole constraint set, not a yes or no; the tests compare it with None and
    // FreezeAll.
    RigidbodyConstraints frozen() { return excavator->getComponent<Rigidbody>()->constraints; }

    GameObject* excavator = nullptr;
    GameObject* bucketObject = nullptr;
    GameObject* popupObject = nullptr;
    Digging* script = nullptr;
};

TEST_F(SingleLoad, LevelOneDigUnloadAndParkingWithTheirInstructions) {
    build(1);
    GameObject& place = *script->GravelPlace;
    Ref<GameObject> area = &digArea("Dig");
    touch(*bucketObject, *area);
    EXPECT_TRUE(load().isActive());
    EXPECT_TRUE(place.isActive());
    // The dig turn lasts 1 s, and the popup waits for its end: hidden at 0.9 s, shown at 1.1 s.
    seconds(0.9f);
    EXPECT_FALSE(popupShown(*popupObject));
    EXPECT_TRUE(isGone(area));
    EXPECT_TRUE(dust().isActive());
    seconds(0.2f);  // the dig turn has ended
    EXPECT_TRUE(popupShown(*popupObject));
    EXPECT_EQ(popupText(*popupObject), "Unload the mud on highlighted place");

    // A second dig area is not taken: the bucket stays loaded for good.
    Ref<GameObject> second = &digArea("Dig2");
    touch(*bucketObject, *second);
    frames(1);
    EXPECT_FALSE(isGone(second));

    // The bucket stays loaded after an unload, so a second visit must run the whole sequence
    // again.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        // These three lines undo what the first visit changed; without them the second pass would
        // succeed on leftovers.
        place.getComponent<Renderer>()->setEnabled(true);
        script->Parking->setActive(false);
        pile(place).setLocalScale(glm::vec3(0.1f));
        touch(*bucketObject, place);
        EXPECT_FALSE(place.getComponent<Renderer>()->isEnabled());
        seconds(0.9f);
        // Skipped on the second visit, since the load object already went inactive during the
        // first.
        if (visit == 0) {
            EXPECT_TRUE(load().isActive()) << "the load leaves when the turn ends";
        }
        seconds(0.2f);  // the -70 turn has ended: load out
        EXPECT_FALSE(load().isActive());
        EXPECT_NEAR(pitch(*bucketObject), -70, 1e-3);
        // Now 2.9 s after the touch. Parking appears at about 3 s, after 1 s of turning and 2 s of
        // pile growth.
        seconds(1.8f);
        EXPECT_FALSE(script->Parking->isActive());
        seconds(0.2f);
        expectScale(pile(place), glm::vec3(1.030811f));
        EXPECT_TRUE(script->Parking->isActive());
        EXPECT_EQ(popupText(*popupObject), "Park the excavator on highlighted place");
    }
    EXPECT_FALSE(completed()) << "the parking place's script ends the level";
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// ---- Digging: the level-6 stack ----

// Holder4 > Holder3 > Holder2 > Holder1 > Layer1 (the first dig area) > Layer2: each dug
// area's next layer moves into its holder, which becomes the next dig area.
TEST_F(SingleLoad, LevelSixStackMakesEachNextLayerTheDigAreaAndFreezesAfterTheFifth) {
    build(6);
    GameObject& place = dumpPlace("DumpPlace");
    // On this level the pile rises instead of being scaled, so its starting height is kept for
    // comparison.
    const float pileStart = pile(place).localPosition().y;
    GameObject* holders[4];
    GameObject* parent = &root;
    // Built from the outside in: Holder4 goes under the root and Holder1 ends up innermost, as
    // holders[0].
    for (int i = 3; i >= 0; --i) {
        holders[i] = &withTrigger(object("Holder" + std::to_string(i + 1), parent));
        parent = holders[i];
    }
    GameObject& first = tagged("Layer1", "DigArea", holders[0]);
    GameObject& next = object("Layer2", &first);
    // Placed off centre, so that a local position of zero later proves the layer was moved into
    // its holder.
    next.setLocalPosition({0, -1, 0});

    Ref<GameObject> area = &first;
    for (int unload = 1; unload <= 5; ++unload) {
        SCOPED_TRACE(unload);
        ASSERT_TRUE(area);
        // The holders are created without a tag, so from the second round on this shows that the
        // script has tagged them.
        ASSERT_EQ(area->tag(), "DigArea");
        const std::string name = area->name();
        // Cleared each round, so the log holds only what this one touch writes.
        engine.log().clear();
        touch(*bucketObject, *area);
        EXPECT_EQ(scriptLog(), std::vector<std::string>{"Gravel Name" + name});
        EXPECT_FALSE(area->isActive()) << "deactivated, not destroyed";
        EXPECT_TRUE(load().isActive());
        seconds(1.1f);

        touch(*bucketObject, place);
        EXPECT_EQ(frozen(), RigidbodyConstraints::FreezeAll);
        seconds(1.9f);  // 1 s of bucket turn, then 1 s of pile rise: still frozen
        EXPECT_EQ(frozen(), RigidbodyConstraints::FreezeAll);
        EXPECT_FALSE(load().isActive());
        seconds(0.2f);
        // Each unload lifts the pile by 0.13275 from where it began; after the third it stands
        // 0.39825 higher.
        EXPECT_NEAR(pile(place).localPosition().y, pileStart + 0.13275f * unload, 1e-4);
        EXPECT_EQ(intField(*script, "DigCount"), unload);
        // No holder is left for a fifth round, so the checks on the next layer do not apply.
        if (unload == 5) break;

        EXPECT_TRUE(isGone(area));
        EXPECT_EQ(frozen(), RigidbodyConstraints::None) << "released once the layer is in place";
        GameObject& holder = *holders[unload - 1];
        EXPECT_EQ(holder.tag(), "DigArea");
        // An ASSERT, because child(0) is read next.
        ASSERT_EQ(holder.childCount(), 1) << "the dug area is gone";
        EXPECT_EQ(holder.child(0), &next);
        EXPECT_EQ(next.localPosition(), glm::vec3(0.0f));
        EXPECT_TRUE(next.isActiveInHierarchy());
        area = &holder;
        // Gives the engine a frame with the re-tagged holder before the bucket touches it.
        frames(1);
    }
    EXPECT_EQ(frozen(), RigidbodyConstraints::FreezeAll) << "the fifth leaves the machine frozen";
    seconds(3);
    EXPECT_EQ(frozen(), RigidbodyConstraints::FreezeAll);
    // Holder4 was the fifth area dug: hidden like the others, but left in place with its tag
    // because no next layer follows.
    EXPECT_EQ(holders[3]->tag(), "DigArea");
    EXPECT_FALSE(holders[3]->isActive());
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(SingleLoad, LevelSixLoadedBucketTakesNoAreaAndEmptyOneDumpsNothing) {
    build(6);
    GameObject& place = dumpPlace("DumpPlace");
    touch(*bucketObject, place);  // empty: nothing
    EXPECT_EQ(frozen(), RigidbodyConstraints::None);
    GameObject& a = digArea("A");
    GameObject& b = digArea("B");
    touch(*bucketObject, a);
    touch(*bucketObject, b);  // loaded: neither taken nor hidden
    EXPECT_FALSE(a.isActive());
    EXPECT_TRUE(b.isActive());
    EXPECT_EQ(logged("Gravel NameB"), 0);
    // Longer than a full unload of about 2 s, so a dump wrongly started by the first touch would
    // have raised the pile by now.
    seconds(3);
    EXPECT_NEAR(pile(place).localPosition().y, 0, 1e-6);
}

// ---- GravelToRoller ----

TEST_F(EarthworksScene, GravelHeapGoesTwoSecondsAfterTheRollersFirstEntry) {
    start();
    // Only the Roller tag may remove the heap; the other two run the same steps as a control.
    for (const char* tag : {"Excavator", "Untagged", "Roller"}) {
        SCOPED_TRACE(tag);
        GameObject& heap = withTrigger(object(std::string("Heap") + tag));
        heap.addComponent<GravelToRoller>();
        GameObject& machine = tagged(std::string("Machine") + tag, tag);
        Ref<GameObject> kept = &heap;
        touch(heap, machine);
        seconds(1);
        // Made at 1 s. If it restarted the delay, the heap would last until 3 s, but the checks at
        // 1.9 s and 2.1 s place its end at 2 s.
        touch(heap, machine);  // a second pass does not put the end off
        seconds(0.9f);
        EXPECT_FALSE(isGone(kept));
        seconds(0.2f);
        EXPECT_EQ(isGone(kept), std::string(tag) == "Roller");
        // A heap that survives must also keep its full size.
        if (kept) expectScale(*kept, glm::vec3(1));
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace digsite::testing
