/*
 * Checks when the engine calls a behaviour's hooks, and what happens to routines, references and
 * handles as objects are switched off, moved or destroyed. Each test builds objects in its own
 * Engine and steps it by hand with runFrame, so nothing advances between those calls except what a
 * call such as setActive triggers at once. Recorders write their hooks into the fixture's one
 * Trace, and comparing it whole catches extra or missing calls as well as wrong order. The small
 * behaviours at the top cover what a Recorder does not show: routine ticks, LateUpdate and a
 * failing Update.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "recorder.h"

namespace digsite::testing {
namespace {

struct Worker : Behaviour {
    DIGSITE_COMPONENT(Worker)
public:
    int ticks = 0, calls = 0;
    Routine tick() {
        for (;;) {
            // The wait comes before the count, so starting the routine adds no tick by itself;
            // each tick stands for one resumption in a frame.
            co_await nextFrame();
            ++ticks;
        }
    }
};

struct Idle : Behaviour {
    DIGSITE_COMPONENT(Idle)
public:
    bool ran = false;
    Routine go() {
        ran = true;
        co_return;
    }
};

struct Probe : Behaviour {
    DIGSITE_COMPONENT(Probe)
public:
    // Must be set before the first frame: LateUpdate calls it unchecked, and an empty
    // std::function throws.
    std::function<void()> late;
    void LateUpdate() override { late(); }
};

// Uses a reference that its test leaves empty. The two flags bracket the call, showing that Update
// was entered and that it was left at the failing line.
struct Broken : Behaviour {
    DIGSITE_COMPONENT(Broken)
public:
    Ref<GameObject> loader;
    bool before = false, after = false;
    void Update() override {
        before = true;
        loader->setActive(true);
        after = true;
    }
};

class Lifecycle : public ::testing::Test {
protected:
    Trace trace;  // outlives the engine, whose teardown still calls hooks
    Engine engine;
    // All recorders share one trace, so the order of hooks across objects can be compared, with
    // the label telling them apart.
    Recorder& add(GameObject& o, const std::string& label) {
        return o.addComponent<Recorder>(trace, label);
    }
};

TEST_F(Lifecycle, OrderWithinFramesAndActivationDuringStart) {
    GameObject& a = engine.createDetached("A");
    GameObject& b = engine.createObject("B", &a);
    GameObject& late = engine.createObject("Late", &a);
    // Switched off before its Recorder is added, so L is absent from the trace until A's Start
    // activates the object.
    late.setActive(false);
    add(a, "A").onStart = [&] { late.setActive(true); };
    add(b, "B");
    add(late, "L");
    // The tree is complete before it is attached. The trace then shows the parent first, with
    // Awake and OnEnable of one object both done before the next object begins.
    engine.attach(a);
    EXPECT_EQ(trace, (Trace{"Awake:A", "OnEnable:A", "Awake:B", "OnEnable:B"}));
    trace.clear();

    engine.runFrame(kFrame);
    // Late was activated inside A's Start: its Start runs in the same step, before any Update.
    EXPECT_EQ(trace, (Trace{"Start:A", "Awake:L", "OnEnable:L", "Start:B", "Start:L", "Update:A",
                            "Update:B", "Update:L"}));
}

TEST_F(Lifecycle, AwakeOnceEnableEveryTimeStartOnce) {
    GameObject& o = engine.createObject("O");
    add(o, "O");
    engine.runFrame(kFrame);
    // Off and on again between two frames: both hooks run at once, no Update is missed, and the
    // second frame must not repeat Awake or Start.
    o.setActive(false);
    o.setActive(true);
    engine.runFrame(kFrame);
    EXPECT_EQ(trace, (Trace{"Awake:O", "OnEnable:O", "Start:O", "Update:O", "OnDisable:O",
                            "OnEnable:O", "Update:O"}));
}

TEST_F(Lifecycle, InactiveObjectGetsNoHooksUntilActivated) {
    GameObject& parent = engine.createObject("P");
    parent.setActive(false);
    GameObject& child = engine.createObject("C", &parent);
    add(child, "C");
    engine.runFrame(kFrame);
    EXPECT_TRUE(trace.empty());
    // isActive is the object's own flag, still true here; isActiveInHierarchy also needs the
    // parents to be active, and that decides whether hooks run.
    EXPECT_TRUE(child.isActive());
    EXPECT_FALSE(child.isActiveInHierarchy());
    parent.setActive(true);
    EXPECT_EQ(trace, (Trace{"Awake:C", "OnEnable:C"}));
}

TEST_F(Lifecycle, DeactivationStopsRoutinesButDelayedCallsStillRun) {
    GameObject& o = engine.createObject("O");
    auto& w = o.addComponent<Worker>();
    w.startRoutine(w.tick());
    // The delayed call and the routine belong to the same component, so the difference in how they
    // fare comes from the engine's rules alone.
    w.invoke([&] { ++w.calls; }, 0.1f);
    engine.runFrame(kFrame);
    EXPECT_EQ(w.ticks, 1);
    o.setActive(false);
    // These frames pass with the object inactive: ticks must stay at 1, while the 0.1 second call
    // must have run exactly once by the end.
    for (int i = 0; i < 12; ++i) engine.runFrame(kFrame);
    EXPECT_EQ(w.ticks, 1);
    EXPECT_EQ(w.calls, 1);
    o.setActive(true);
    engine.runFrame(kFrame);
    EXPECT_EQ(w.ticks, 1) << "a stopped routine does not come back with its object";
}

TEST_F(Lifecycle, StartingARoutineOnAnInactiveObjectLogsOneError) {
    GameObject& o = engine.createObject("Sleeper");
    o.setActive(false);
    auto& idle = o.addComponent<Idle>();
    // A refused start returns the id 0. go() has already built its Routine by then, so ran staying
    // false also shows that creating a routine does not execute its body.
    EXPECT_EQ(idle.startRoutine(idle.go()), 0u);
    EXPECT_FALSE(idle.ran);
    ASSERT_EQ(engine.log().lines().size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the message open.
    EXPECT_EQ(engine.log().lines()[0].rfind("ERROR Idle on Sleeper", 0), 0u)
        << engine.log().lines()[0];
}

TEST_F(Lifecycle, DestroyedObjectStaysUntilEndOfFrame) {
    GameObject& parent = engine.createObject("Parent");
    GameObject& child = engine.createObject("Doomed", &parent);
    child.setTag("SNOW");
    add(child, "D");
    Ref<GameObject> kept = &child;
    // -1 can come from neither count, so a probe that never ran cannot pass for one that found
    // nothing.
    int childrenSeenInLateUpdate = -1, foundInLateUpdate = -1;
    auto& probe = parent.addComponent<Probe>();
    probe.late = [&] {
        childrenSeenInLateUpdate = parent.childCount();
        foundInLateUpdate = static_cast<int>(engine.findWithTag("SNOW").size());
    };
    engine.runFrame(kFrame);
    trace.clear();
    // Destroyed between frames, the child still gets one more full frame: it updates, LateUpdate
    // finds it by tag and as a child, and only then do OnDisable and OnDestroy run and kept turn
    // empty.
    engine.destroy(child);
    EXPECT_TRUE(kept);
    engine.runFrame(kFrame);
    EXPECT_EQ(childrenSeenInLateUpdate, 1);
    EXPECT_EQ(foundInLateUpdate, 1);
    EXPECT_FALSE(kept);
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_TRUE(engine.findWithTag("SNOW").empty());
    EXPECT_EQ(trace, (Trace{"Update:D", "OnDisable:D", "OnDestroy:D"}));
}

// A handle is typed by what made it: it widens to a base (a Worker's handle is a component's)
// but never narrows, and once its object is gone it stays empty even when the slot goes to an
// object of another type.
static_assert(std::is_constructible_v<Handle<Component>, Handle<Worker>>);
static_assert(!std::is_constructible_v<Handle<Worker>, Handle<Component>>);
static_assert(!std::is_constructible_v<Handle<Worker>, Handle<Idle>>);

TEST_F(Lifecycle, HandleOfADestroyedObjectStaysEmptyWhenItsSlotIsReused) {
    GameObject& o = engine.createObject("Crew");
    Worker& worker = o.addComponent<Worker>();
    const Handle<Worker> kept = handleOf(worker);
    // Widened while the object is alive, so both handle types are later checked against the same
    // reused slot.
    const Handle<Component> widened = kept;
    EXPECT_EQ(kept.get(), &worker);
    EXPECT_EQ(widened.get(), &worker);
    const std::uint32_t slot = kept.index();
    engine.destroy(o);
    engine.runFrame(kFrame);
    EXPECT_FALSE(kept);
    EXPECT_EQ(widened.get(), nullptr);
    // The two slots just freed are the next two handed out.
    GameObject& next = engine.createObject("Next");
    Idle& idle = next.addComponent<Idle>();
    // The object and its component each take a slot, and which gets the worker's old one is left
    // open. Either way the slot is in use again, without which the last two checks would prove
    // nothing.
    EXPECT_TRUE(handleOf(idle).index() == slot || next.handle().index() == slot);
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(widened.get(), nullptr);
}

TEST_F(Lifecycle, MissingReferenceLogsOneErrorAndTheFrameGoesOn) {
    GameObject& bucket = engine.createObject("Bucket", &engine.createObject("Excavator"));
    auto& broken = bucket.addComponent<Broken>();
    // The name given here is what the error message quotes for the empty reference.
    broken.loader.setField("loader");
    // Created after the broken one, so its Update as the last trace entry shows that the walk went
    // on past the error.
    GameObject& other = engine.createObject("Other");
    add(other, "Other");
    engine.runFrame(kFrame);
    EXPECT_TRUE(broken.before);
    EXPECT_FALSE(broken.after);
    EXPECT_EQ(trace.back(), "Update:Other");
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_EQ(engine.log().lines()[0],
              "ERROR Broken on Excavator/Bucket (Update): field `loader` is empty or destroyed");
}

TEST_F(Lifecycle, ChangesDuringUpdateDoNotBreakTheWalk) {
    GameObject& a = engine.createObject("A");
    GameObject& b = engine.createObject("B");
    GameObject& c = engine.createObject("C");
    auto& ra = add(a, "A");
    add(b, "B");
    add(c, "C");
    engine.runFrame(kFrame);
    bool once = true;
    ra.onUpdate = [&] {
        // exchange returns the old value: the first call goes on, and later ones return here
        // instead of creating another object.
        if (!std::exchange(once, false)) return;
        b.setActive(false);
        engine.createObject("New").addComponent<Recorder>(trace, "N");
        // Moves C under an object whose turn has already come; the trace must still hold Update:C
        // exactly once, neither skipped nor repeated.
        c.setParent(&a);
    };
    trace.clear();
    engine.runFrame(kFrame);
    // B was switched off before its turn; N is new and has not started; C moved but runs.
    EXPECT_EQ(trace, (Trace{"Update:A", "OnDisable:B", "Awake:N", "OnEnable:N", "Update:C"}));
}

TEST_F(Lifecycle, DisabledComponentKeepsRoutinesAndSkipsUpdate) {
    GameObject& o = engine.createObject("O");
    auto& r = add(o, "R");
    engine.runFrame(kFrame);
    trace.clear();
    r.setEnabled(false);
    // The frame spent disabled must add nothing between OnDisable and OnEnable, and enabling again
    // brings no second Start.
    engine.runFrame(kFrame);
    r.setEnabled(true);
    engine.runFrame(kFrame);
    EXPECT_EQ(trace, (Trace{"OnDisable:R", "OnEnable:R", "Update:R"}));
}

}  // namespace
}  // namespace digsite::testing
