/*
 * Steps an Engine by hand, one runFrame at a time, and checks in which frame routines, invokes and
 * fixed steps run. Small behaviours hold the coroutines, which leave labels or frame numbers in a
 * trace as they resume, and the tests compare that trace with a list worked out from frame length
 * and wait time. Other tests cover routines that end early, through an exception or because their
 * own object is switched off.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "recorder.h"

namespace digsite::testing {
namespace {

struct Fixed : Behaviour {
    DIGSITE_COMPONENT(Fixed)
public:
    int steps = 0;
    float dt = 0;
    void FixedUpdate() override {
        ++steps;
        dt = time().deltaTime;
    }
};

struct Thrower : Behaviour {
    DIGSITE_COMPONENT(Thrower)
public:
    Ref<GameObject> target;
    int after = 0;
    Routine run() {
        co_await seconds(0.1);
        // The test leaves target empty, so this dereference throws inside the routine and the
        // increment below is not reached.
        target->setActive(false);
        ++after;
    }
};

struct Timers : Behaviour {
    DIGSITE_COMPONENT(Timers)
public:
    Trace* trace = nullptr;
    Routine wait(const char* label, double s, bool realtime) {
        // Both waits must share a type for the conditional to compile; the flag picks the clock
        // before the routine suspends.
        co_await (realtime ? realtimeSeconds(s) : seconds(s));
        // The frame is read after the wait, so the label records when the routine resumed, not
        // when it was started.
        trace->push_back(std::string(label) + "@" + std::to_string(engine().time().frameCount));
    }
    Routine nested() {
        trace->push_back("outer-start");
        co_await inner();
        trace->push_back("outer-end");
    }
    Routine inner() {
        co_await nextFrame();
        trace->push_back("inner-done");
    }
};

class Time : public ::testing::Test {
protected:
    Trace trace;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    // The trace pointer must be set before a routine starts, because the routines push through it
    // without a null check.
    Timers& timers() {
        auto& t = engine.createObject("T").addComponent<Timers>();
        t.trace = &trace;
        return t;
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
};

TEST_F(Time, GameWaitsHoldAtScaleZeroWhileRealtimeWaitsGoOn) {
    auto& t = timers();
    t.startRoutine(t.wait("game", 0.5, false));
    t.startRoutine(t.wait("real", 0.5, true));
    engine.setTimeScale(0);
    // 60 frames are one real second, so the realtime wait ends at frame 30 while the game clock
    // stays at 0.
    frames(60);
    EXPECT_EQ(trace, (Trace{"real@30"}));
    EXPECT_EQ(engine.time().time, 0.0);
    engine.setTimeScale(1);
    // Game time only begins to add up at frame 61; 0.5 s is 30 frames, which gives frame 90.
    frames(30);
    EXPECT_EQ(trace, (Trace{"real@30", "game@90"}));
}

TEST_F(Time, ThreeSecondsAtSixtyFramesIsExactly180Frames) {
    auto& t = timers();
    t.startRoutine(t.wait("w", 3.0, false));
    // One frame short of 3 s. Summing 1/60 s steps must not let rounding move the wait to frame
    // 179 or 181.
    frames(179);
    EXPECT_TRUE(trace.empty());
    frames(1);
    EXPECT_EQ(trace, (Trace{"w@180"}));
}

TEST_F(Time, RoutineRunsAtOnceUpToItsFirstWaitAndAwaitsChildren) {
    auto& t = timers();
    t.startRoutine(t.nested());
    EXPECT_EQ(trace, (Trace{"outer-start"}));
    // One frame is enough for both labels: when inner ends, nested goes on in the same frame.
    frames(1);
    EXPECT_EQ(trace, (Trace{"outer-start", "inner-done", "outer-end"}));
}

TEST_F(Time, DueItemsRunInDueOrderThenScheduleOrder) {
    auto& t = timers();
    // Scheduled out of order on purpose: "a" is due first, and "b" and "b2" share a due time, so
    // only the order of scheduling separates them.
    t.invoke([&] { trace.push_back("b"); }, 0.2f);
    t.invoke([&] { trace.push_back("a"); }, 0.1f);
    t.invoke([&] { trace.push_back("b2"); }, 0.2f);
    frames(30);
    EXPECT_EQ(trace, (Trace{"a", "b", "b2"}));
}

TEST_F(Time, InvokeRepeatingKeepsItsCadence) {
    auto& t = timers();
    int fired = 0;
    t.invokeRepeating([&] { ++fired; }, 1.0f, 0.5f);
    frames(60 * 3);  // 1.0, 1.5, 2.0, 2.5, 3.0
    EXPECT_EQ(fired, 5);
    // The next second would hold two more firings, at 3.5 and 4.0, so an unchanged count shows
    // that the cancel took effect.
    t.cancelInvokes();
    frames(60);
    EXPECT_EQ(fired, 5);
}

TEST_F(Time, FixedStepsFollowScaledTime) {
    auto& f = engine.createObject("F").addComponent<Fixed>();
    frames(1, 0.02f);  // Start only runs in the first frame's step 1, then fixed steps
    frames(49, 0.02f);
    EXPECT_EQ(f.steps, 50);
    EXPECT_FLOAT_EQ(f.dt, 0.02f);
    engine.setTimeScale(0);
    frames(10, 0.02f);
    EXPECT_EQ(f.steps, 50);
    engine.setTimeScale(0.5f);
    // Ten frames of 0.02 s at half scale add 0.1 s of game time, which is five steps of 0.02 s: 50
    // + 5 = 55.
    frames(10, 0.02f);
    EXPECT_EQ(f.steps, 55);
}

TEST_F(Time, ARoutineThatThrowsLogsOneErrorAndEnds) {
    auto& t = engine.createObject("X").addComponent<Thrower>();
    t.target.setField("target");
    const RoutineId id = t.startRoutine(t.run());
    // Ten frames are about 0.17 s, enough to pass the 0.1 s wait. The exception has to stay inside
    // runFrame, or the test would fail here.
    frames(10);
    EXPECT_EQ(t.after, 0);
    EXPECT_FALSE(engine.scheduler().isRunning(id));
    // Asserted rather than expected, since the next check indexes the first line.
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_EQ(engine.log().lines()[0],
              "ERROR Thrower on X (routine): field `target` is empty or destroyed");
}

}  // namespace
}  // namespace digsite::testing

namespace digsite::testing {
namespace {

struct FrameWaiter : Behaviour {
    DIGSITE_COMPONENT(FrameWaiter)
public:
    std::vector<long> resumedIn;
    void Start() override { startRoutine(afterStart()); }
    Routine afterStart() {
        co_await nextFrame();  // begun in Start: resumes in the next frame, not this one
        resumedIn.push_back(engine().time().frameCount);
        // Frame 2 is at 0.04 s, so this is due at 0.09 s: frame 4 (0.08 s) is too early and frame
        // 5 (0.10 s) resumes it.
        co_await seconds(0.05);
        co_await nextFrame();  // begun in the scheduler step itself: still a whole frame
        resumedIn.push_back(engine().time().frameCount);
    }
};

TEST(NextFrame, AlwaysWaitsForALaterFrame) {
    Engine engine;
    auto& w = engine.createObject("W").addComponent<FrameWaiter>();
    for (int i = 0; i < 10; ++i) engine.runFrame(0.02f);
    // Frame 1: Start; frame 2: resumes, waits 0.05 s (due at frame 5); frame 6: resumes again.
    EXPECT_EQ(w.resumedIn, (std::vector<long>{2, 6}));
}

}  // namespace
}  // namespace digsite::testing

namespace digsite::testing {
namespace {

// A routine whose step switches its own object off: the step runs on to its next wait, and
// the routine (and every other routine of the object) ends there.
struct SelfSwitch : Behaviour {
    DIGSITE_COMPONENT(SelfSwitch)
public:
    std::vector<std::string> trace;
    Routine offAfter(double s) {
        co_await seconds(s);
        gameObject().setActive(false);
        // Still reached, because switching the object off does not unwind the step that is
        // running.
        trace.push_back("after off");
        co_await seconds(1);
        trace.push_back("never");
    }
    Routine waiting() {
        co_await seconds(5);
        trace.push_back("never either");
    }
};

TEST(StopFromInside, SwitchingTheOwnObjectOffEndsTheRunningRoutineAtItsNextWait) {
    Engine engine;
    auto& s = engine.createObject("S").addComponent<SelfSwitch>();
    const RoutineId self = s.startRoutine(s.offAfter(0.1));
    const RoutineId other = s.startRoutine(s.waiting());
    // 200 frames are 4 s, well past the 1.1 s at which offAfter would have resumed. The 5 s wait
    // lies beyond them, so the end of the other routine shows in isRunning and routineCount, not
    // in the trace.
    for (int i = 0; i < 200; ++i) engine.runFrame(0.02f);
    EXPECT_EQ(s.trace, (std::vector<std::string>{"after off"}));
    EXPECT_FALSE(engine.scheduler().isRunning(self));
    EXPECT_FALSE(engine.scheduler().isRunning(other));
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

}  // namespace
}  // namespace digsite::testing
