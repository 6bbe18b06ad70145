/*
 * Resumes routines and delayed calls when they are due. adopt() records a routine and step()
 * resumes it; the routine then registers its next wake-up through waitSeconds(), waitNextFrame(),
 * park() or startChild(), and runDue() or resume() leads back to step(). When the body ends,
 * finish() frees the frame and steps the awaiting parent. Queue entries outlive a stop or cancel
 * and are checked against routines_ or calls_ when popped.
 */
#include "platform/time/scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/engine.h"

namespace digsite {

namespace {
// Waits whose due time lies within this of now are due: frame times like 1/60 do not add up
// exactly, and a 3 s wait must not slip a frame on rounding.
constexpr double kDueSlack = 1e-7;

void eraseValue(std::vector<std::uint64_t>& list, std::uint64_t value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}
}  // namespace

Scheduler::~Scheduler() {
    for (auto& [id, state] : routines_)
        if (state.frame) state.frame.destroy();
}

// release() empties the Routine, so its destructor leaves the frame alone. The promise needs
// engine and id before the first resume, because the awaiters read both. Ids start at 1, which
// leaves 0 free to mean no parent.
RoutineId Scheduler::adopt(Routine routine, Handle<Component> owner, RoutineId parent) {
    const RoutineId id = nextId_++;
    Routine::Handle frame = routine.release();
    frame.promise().engine = &engine_;
    frame.promise().id = id;
    routines_.emplace(id, RoutineState{frame, owner, parent, 0, false});
    byOwner_[owner.index()].push_back(id);
    return id;
}

RoutineId Scheduler::start(Routine routine, Component& owner) {
    const RoutineId id = adopt(std::move(routine), owner.handle(), 0);
    step(id);
    return routines_.contains(id) ? id : 0;
}

bool Scheduler::startChild(Routine routine, RoutineId parent) {
    auto it = routines_.find(parent);
    assert(it != routines_.end());
    const RoutineId id = adopt(std::move(routine), it->second.owner, parent);
    // The parent waits for the child; it must not also be woken by a stale entry.
    ++it->second.serial;
    it->second.parked = false;
    auto child = routines_.find(id);
    Routine::Handle childFrame = child->second.frame;
    // Resumed directly rather than through step(), so that an error can be passed to the parent.
    // While resuming is set, a stop only marks the child, as its frame must not be destroyed while
    // it executes.
    child->second.resuming = true;
    childFrame.resume();
    child = routines_.find(id);
    child->second.resuming = false;
    if (child->second.stopped) {
        finish(id);
        return true;  // stopped with its object; the parent stopped too
    }
    if (childFrame.done()) {
        // Copied out first because finish() destroys the promise that holds it. Clearing parent
        // keeps finish() from stepping a parent that is still inside its own co_await; returning
        // false lets it continue, and a rethrown error surfaces at that co_await.
        std::exception_ptr error = child->second.frame.promise().error;
        child->second.parent = 0;
        finish(id);
        if (error) std::rethrow_exception(error);  // the parent fails with its child
        return false;
    }
    return true;
}

void Scheduler::step(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    Routine::Handle frame = it->second.frame;
    const Component* owner = it->second.owner.get();
    it->second.resuming = true;
    // unhandled_exception() only stores the error and resume() returns normally, so it is rethrown
    // here for guarded() to see.
    const bool ok = engine_.guarded(owner, "routine", [&] {
        frame.resume();
        if (frame.done() && frame.promise().error) std::rethrow_exception(frame.promise().error);
    });
    auto after = routines_.find(id);
    after->second.resuming = false;
    if (after->second.stopped) {  // stopped from inside its own step
        finish(id);
        return;
    }
    if (!ok || frame.done()) {
        if (!ok) after->second.parent = 0;  // an error ends the whole chain
        finish(id);
    }
}

void Scheduler::finish(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    if (it->second.resuming) {
        it->second.stopped = true;
        return;
    }
    // Copied because the entry is erased below. The parent is stepped last, once the child's
    // records are gone, and may finish in turn: if 7 awaits 8 and 8 awaits 9, the end of 9 can end
    // 8 and resume 7 in one call.
    const RoutineId parent = it->second.parent;
    const Handle<Component> owner = it->second.owner;
    it->second.frame.destroy();
    routines_.erase(it);
    if (auto list = byOwner_.find(owner.index()); list != byOwner_.end()) {
        eraseValue(list->second, id);
        if (list->second.empty()) byOwner_.erase(list);
    }
    if (parent) step(parent);
}

void Scheduler::stop(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    // Children go with their parent; a parent waiting on a stopped child stops too.
    for (auto& [childId, state] : routines_)
        if (state.parent == id) state.parent = 0;
    it->second.parent = 0;
    finish(id);
}

void Scheduler::stopAll(const Component& owner) {
    auto list = byOwner_.find(owner.handle().index());
    if (list == byOwner_.end()) return;
    const std::vector<RoutineId> ids = list->second;
    for (RoutineId id : ids) {
        auto it = routines_.find(id);
        if (it == routines_.end()) continue;
        // Without this, finish() would resume the parent, which has the same owner and is being
        // stopped too.
        it->second.parent = 0;
        finish(id);
    }
}

void Scheduler::push(Queue& queue, double due, Kind kind, std::uint64_t id, std::uint32_t serial) {
    queue.push(Entry{due, sequence_++, kind, id, serial});
}

void Scheduler::waitSeconds(RoutineId id, double seconds, bool realtime) {
    auto& state = routines_.at(id);
    // Voids earlier wake-ups: a 0.5 s wait begun at 2.0 that raises the serial to 5 is due at 2.5,
    // and an entry still carrying 4 is skipped.
    ++state.serial;
    state.parked = false;
    if (realtime)
        push(realQueue_, engine_.time().realtimeSinceStartup + seconds, Kind::Routine, id,
             state.serial);
    else
        push(gameQueue_, engine_.time().time + seconds, Kind::Routine, id, state.serial);
}

void Scheduler::waitNextFrame(RoutineId id) {
    auto& state = routines_.at(id);
    ++state.serial;
    state.parked = false;
    nextFrame_.push_back({id, state.serial, engine_.time().frameCount});
}

void Scheduler::park(RoutineId id) {
    auto& state = routines_.at(id);
    ++state.serial;
    state.parked = true;
}

void Scheduler::resume(RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end() || !it->second.parked) return;
    it->second.parked = false;
    step(id);
}

Scheduler::CallId Scheduler::invoke(Component& owner, std::function<void()> call,
                                    double delaySeconds, double rateSeconds) {
    const CallId id = nextId_++;
    calls_.emplace(id, Call{owner.handle(), std::move(call), rateSeconds});
    callsByOwner_[owner.handle().index()].push_back(id);
    // A negative delay counts as 0. Calls are matched by id alone, so their serial stays 0.
    push(gameQueue_, engine_.time().time + std::max(0.0, delaySeconds), Kind::Call, id, 0);
    return id;
}

void Scheduler::cancelAll(const Component& owner) {
    auto list = callsByOwner_.find(owner.handle().index());
    if (list == callsByOwner_.end()) return;
    // The queue entries stay behind and are dropped when due, as their id is no longer found.
    for (CallId id : list->second) calls_.erase(id);
    callsByOwner_.erase(list);
}

void Scheduler::forget(const Component& owner) {
    stopAll(owner);
    cancelAll(owner);
}

void Scheduler::runQueue(Queue& queue, double now, bool realtime) {
    // Entries pushed while running (a call rescheduling itself with delay 0) wait for the
    // next frame, so one frame never loops forever.
    const std::uint64_t limit = sequence_;
    std::vector<Entry> deferred;
    while (!queue.empty() && queue.top().due <= now + kDueSlack) {
        Entry e = queue.top();
        queue.pop();
        if (e.sequence >= limit) {
            deferred.push_back(e);
            continue;
        }
        if (e.kind == Kind::Routine) {
            auto it = routines_.find(e.id);
            if (it == routines_.end() || it->second.serial != e.serial || it->second.parked)
                continue;
            step(e.id);
        } else {
            auto it = calls_.find(e.id);
            if (it == calls_.end()) continue;
            const auto* owner = it->second.owner.get();
            if (!owner) {
                calls_.erase(it);
                continue;
            }
            // Copy: the call may cancel itself or schedule more.
            std::function<void()> fn = it->second.fn;
            const double rate = it->second.rate;
            if (rate >= 0) {
                // Counted from the due time, not from now, so lateness does not add up: a 0.5 s
                // repeat due at 1.0 but run at 1.02 is next due at 1.5. A repeat that has fallen
                // behind catches up by one run per frame.
                push(queue, e.due + std::max(rate, 1e-6), Kind::Call, e.id, 0);
            } else {
                calls_.erase(it);
                if (auto list = callsByOwner_.find(owner->handle().index());
                    list != callsByOwner_.end()) {
                    eraseValue(list->second, e.id);
                    if (list->second.empty()) callsByOwner_.erase(list);
                }
            }
            engine_.guarded(owner, "delayed call", fn);
        }
    }
    // Put back only after the loop, which would otherwise pop them again at once.
    for (const Entry& e : deferred) queue.push(e);
    (void)realtime;
}

void Scheduler::runDue() {
    // A next-frame wait resumes in the first step 4 of a later frame than the one it began
    // in, wherever in that frame it began (Start, Update, or this very step).
    const long frame = engine_.time().frameCount;
    // Sorted out before the queues run, so a wait begun during those passes is not in this batch.
    // One begun in frame 7 is kept by that frame's pass and resumes in frame 8.
    std::vector<FrameWait> waiting;
    waiting.swap(nextFrame_);
    std::erase_if(waiting, [&](const FrameWait& w) {
        if (w.frame < frame) return false;
        nextFrame_.push_back(w);
        return true;
    });
    runQueue(gameQueue_, engine_.time().time, false);
    runQueue(realQueue_, engine_.time().realtimeSinceStartup, true);
    for (const FrameWait& w : waiting) {
        auto it = routines_.find(w.id);
        if (it == routines_.end() || it->second.serial != w.serial || it->second.parked) continue;
        step(w.id);
    }
}

}  // namespace digsite
