#pragma once
// Delayed calls and routine waits share one queue per clock, ordered by (due time,
// sequence), so ties run in the order they were scheduled. Game-time entries are served
// before real-time ones within a frame; routines waiting for the next frame come last.

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/time/routine.h"

namespace digsite {

class Engine;
class Component;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();

    // ---- routines ----
    // Takes ownership and runs the routine to its first wait (guarded). Returns its id, or
    // 0 if it already finished.
    RoutineId start(Routine routine, Component& owner);
    // Starts a routine awaited by another; returns false when the child finished at once
    // (the parent then goes on without suspending).
    bool startChild(Routine routine, RoutineId parent);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    bool isRunning(RoutineId id) const { return routines_.contains(id); }
    std::size_t routineCount() const { return routines_.size(); }

    void waitSeconds(RoutineId id, double seconds, bool realtime);
    void waitNextFrame(RoutineId id);
    // Suspends until resume(id) (signals).
    void park(RoutineId id);
    // Resumes a parked routine now; unknown or stopped ids are ignored.
    void resume(RoutineId id);

    // ---- delayed calls ----
    using CallId = std::uint64_t;
    CallId invoke(Component& owner, std::function<void()> call, double delaySeconds,
                  double rateSeconds = -1.0);
    void cancel(CallId id) { calls_.erase(id); }
    void cancelAll(const Component& owner);
    // The owner is being destroyed: its routines stop and its delayed calls are dropped.
    void forget(const Component& owner);
    std::size_t pendingCallCount() const { return calls_.size(); }

    // Runs everything due at the current game and real time (frame step 4).
    void runDue();

private:
    enum class Kind : std::uint8_t { Routine, Call };
    struct Entry {
        double due;
        std::uint64_t sequence;
        Kind kind;
        std::uint64_t id;
        std::uint32_t serial;  // a routine's wait serial; stale entries are skipped
        bool operator>(const Entry& o) const {
            return due != o.due ? due > o.due : sequence > o.sequence;
        }
    };
    using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;
    struct RoutineState {
        Routine::Handle frame;
        Handle<Component> owner;
        RoutineId parent = 0;
        std::uint32_t serial = 0;  // bumps on every wait
        bool parked = false;
        // Being resumed now: a stop from inside its own step (the routine deactivates or
        // destroys its object) only marks it, and the frame is destroyed once it suspends.
        bool resuming = false;
        bool stopped = false;
    };
    struct Call {
        Handle<Component> owner;
        std::function<void()> fn;
        double rate;
    };

    RoutineId adopt(Routine routine, Handle<Component> owner, RoutineId parent);
    // Resumes and, if the routine finished, cleans up and resumes its parent.
    void step(RoutineId id);
    void finish(RoutineId id);
    void runQueue(Queue& queue, double now, bool realtime);
    void push(Queue& queue, double due, Kind kind, std::uint64_t id, std::uint32_t serial);

    Engine& engine_;
    Queue gameQueue_;
    Queue realQueue_;
    struct FrameWait {
        RoutineId id;
        std::uint32_t serial;
        long frame;  // the frame in which the wait began
    };
    std::vector<FrameWait> nextFrame_;
    std::unordered_map<RoutineId, RoutineState> routines_;
    std::unordered_map<CallId, Call> calls_;
    // By owner slot index, so stopping one component's routines does not walk all of them.
    std::unordered_map<std::uint32_t, std::vector<RoutineId>> byOwner_;
    std::unordered_map<std::uint32_t, std::vector<CallId>> callsByOwner_;
    std::uint64_t nextId_ = 1;
    std::uint64_t sequence_ = 0;
};

}  // namespace digsite
