/*
 * Runs tweens frame by frame on a real engine and compares the object's position, scale or
 * rotation with the value the quadratic ease-out predicts for the elapsed time. A test starts a
 * tween through the engine, steps frames of fixed length, then reads the object and a counter or
 * list that the completion callback fills. Further cases cover what ends or holds a tween: a
 * destroyed target, time scale zero, a coroutine waiting on the tween, and a script that dies
 * before its tween is over.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/scene/euler.h"
#include "recorder.h"

namespace digsite::testing {
namespace {

struct Mover : Behaviour {
    DIGSITE_COMPONENT(Mover)
public:
    std::vector<float> seen;
    // The second wait is on a tween that has finished, so both values land in the list in one
    // frame; a wait that suspended there would leave -1 out.
    Routine run() {
        const TweenId id = engine().tweens().moveLocal(gameObject(), {0, 3, 0}, 0.5f);
        co_await engine().tweens().completion(id);
        seen.push_back(gameObject().localPosition().y);
        co_await engine().tweens().completion(id);  // already over: goes straight on
        seen.push_back(-1);
    }
};

// The curve is 1 - (1 - t)^2: at t = 0.25 that is 1 - 0.5625 = 0.4375, at 0.5 it is 0.75. The
// tests below reuse these two factors.
TEST(Ease, QuadraticEaseOutValues) {
    EXPECT_FLOAT_EQ(applyEase(Ease::OutQuad, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(applyEase(Ease::OutQuad, 0.25f), 0.4375f);
    EXPECT_FLOAT_EQ(applyEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(applyEase(Ease::OutQuad, 1.0f), 1.0f);
}

class Tweens : public ::testing::Test {
protected:
    Engine engine;
    // Must stay below engine: members are initialised in declaration order, and this one calls
    // into the engine.
    GameObject& object = engine.createObject("O");
    void frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
};

TEST_F(Tweens, MoveFollowsEasedCurveAndEndsExactly) {
    object.setLocalPosition({1, 0, 0});
    int done = 0;
    engine.tweens().moveLocal(object, {5, 4, 0}, 1.0f, TweenOptions::then([&] { ++done; }));
    frames(1);
    // One frame of 0.25 s in a 1 s tween is t = 0.25, so x = 1 + 4 * 0.4375 = 2.75.
    EXPECT_FLOAT_EQ(object.localPosition().x, 1 + 4 * 0.4375f);
    frames(1);
    EXPECT_FLOAT_EQ(object.localPosition().y, 4 * 0.75f);
    EXPECT_EQ(done, 0);
    frames(2);
    EXPECT_EQ(object.localPosition(), glm::vec3(5, 4, 0));
    EXPECT_EQ(done, 1);
    // Extra frames after the end show that the callback does not fire again.
    frames(2);
    EXPECT_EQ(done, 1);
}

TEST_F(Tweens, EndOnTheFrameTheirTimeIsUpThoughFloatStepsFallShort) {
    // A hundred steps of 0.02 s add up to a little under 2 s in floats; the tween is still
    // over on the hundredth, not a frame late (a ping-pong would drift a frame a leg).
    int done = 0;
    engine.tweens().scaleLocal(object, {2, 2, 2}, 2.0f, TweenOptions::then([&] { ++done; }));
    frames(99, 0.02f);
    EXPECT_EQ(done, 0);
    EXPECT_LT(object.localScale().x, 2.0f);
    frames(1, 0.02f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(object.localScale(), glm::vec3(2, 2, 2));
}

TEST_F(Tweens, SingleAxisLeavesTheOthersToOtherMovers) {
    engine.tweens().moveLocalAxis(object, 1, 2.0f, 1.0f);
    frames(2);
    // Writes x and z halfway through while handing y back unchanged. A tween that stored the whole
    // position at its start would put x and z back to 0.
    object.setLocalPosition({7, object.localPosition().y, 3});
    frames(2);
    EXPECT_EQ(object.localPosition(), glm::vec3(7, 2, 3));
}

TEST_F(Tweens, StartsFromTheValueAtItsStart) {
    object.setLocalScale({2, 2, 2});
    engine.tweens().scaleLocal(object, {4, 4, 4}, 1.0f);
    frames(2);
    // Shows that the start value is read from the object: 2 + 2 * 0.75 = 3.5 at half time, where a
    // start from scale 1 would give 3.25.
    EXPECT_FLOAT_EQ(object.localScale().x, 2 + 2 * 0.75f);
}

TEST_F(Tweens, OverlappingRotationsLaterGovernsBothComplete) {
    std::vector<std::string> order;
    engine.tweens().rotateLocal(object, {0, 90, 0}, 0.5f,
                                TweenOptions::then([&] { order.push_back("first"); }));
    engine.tweens().rotateLocal(object, {0, 0, 40}, 1.0f,
                                TweenOptions::then([&] { order.push_back("second"); }));
    frames(2);  // the first ends; the second, applied after it, governs
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    EXPECT_GT(angleBetween(object.localRotation(), quatFromEuler({0, 90, 0})), 1.0f);
    frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_LT(angleBetween(object.localRotation(), quatFromEuler({0, 0, 40})), 1e-3f);
}

TEST_F(Tweens, RotationTakesTheShortestWay) {
    object.setLocalEulerAngles({0, 350, 0});
    engine.tweens().rotateLocal(object, {0, 10, 0}, 1.0f);
    // From 350, 15 of the 20 degrees lead to 365, which is 5. The long way round would stand at
    // 350 - 340 * 0.75 = 95.
    frames(2);  // 20 degrees the short way, eased to 0.75
    EXPECT_LT(angleBetween(object.localRotation(), quatFromEuler({0, 5, 0})), 1e-2f);
}

TEST_F(Tweens, CompletionStartsTheNextFromTheNextFrame) {
    engine.tweens().moveLocal(object, {1, 0, 0}, 0.5f, TweenOptions::then([&] {
                                  engine.tweens().moveLocal(object, {0, 0, 0}, 0.5f);
                              }));
    frames(2);
    // Still exactly at the target: the tween started inside the callback has not moved the object
    // in that same frame. One frame later it is at t = 0.5, so x = 1 - 0.75 = 0.25.
    EXPECT_EQ(object.localPosition(), glm::vec3(1, 0, 0));
    frames(1);
    EXPECT_FLOAT_EQ(object.localPosition().x, 1 - 0.75f);
}

TEST_F(Tweens, DestroyedObjectDropsItsTweenWithoutCompletion) {
    int done = 0;
    engine.tweens().moveLocal(object, {1, 0, 0}, 0.5f, TweenOptions::then([&] { ++done; }));
    engine.destroy(object);
    // Four frames make 1 s, twice the tween's length, so a tween that had survived its object
    // would have completed by now.
    frames(4);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(engine.tweens().runningCount(), 0u);
}

TEST_F(Tweens, RoutineWaitsForCompletion) {
    auto& m = object.addComponent<Mover>();
    m.startRoutine(m.run());
    frames(1);
    EXPECT_TRUE(m.seen.empty());
    frames(1);
    EXPECT_EQ(m.seen, (std::vector<float>{3, -1}));
}

TEST_F(Tweens, FrozenAtTimeScaleZero) {
    engine.tweens().moveLocal(object, {1, 0, 0}, 0.5f);
    engine.setTimeScale(0);
    frames(4);
    EXPECT_EQ(object.localPosition(), glm::vec3(0));
}

}  // namespace
}  // namespace digsite::testing

namespace digsite::testing {
namespace {

struct Starter : Behaviour {
    DIGSITE_COMPONENT(Starter)
public:
    int* done = nullptr;
    void go(GameObject& target) {
        // The callback reaches the counter through this, so running it after the component is
        // destroyed would read a dead object.
        moveLocal(target, {1, 0, 0}, 0.5f, [this] { ++*done; });
    }
};

TEST(TweenOwner, ACompletionWhoseScriptIsGoneDoesNotRun) {
    Engine engine;
    GameObject& target = engine.createObject("Target");
    GameObject& script = engine.createObject("Script");
    int done = 0;
    auto& starter = script.addComponent<Starter>();
    starter.done = &done;
    starter.go(target);
    engine.destroy(script);
    // 40 steps of 0.02 s are 0.8 s, past the tween's 0.5 s end, so the callback had its chance to
    // run.
    for (int i = 0; i < 40; ++i) engine.runFrame(0.02f);
    EXPECT_EQ(target.localPosition(), glm::vec3(1, 0, 0)) << "the tween itself runs to its end";
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace digsite::testing
