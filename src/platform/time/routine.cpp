/*
 * Connects co_await to the scheduler. The await_suspend methods read the engine and id that
 * Scheduler::adopt() put in the promise, so these waits work only in a routine the scheduler has
 * started.
 */
#include "platform/time/routine.h"

#include "platform/engine.h"

namespace digsite {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle parent) {
    Engine& engine = *parent.promise().engine;
    // Moving from *this empties the awaited object, leaving the scheduler as the frame's one
    // owner.
    return engine.scheduler().startChild(std::move(*this), parent.promise().id);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.engine->scheduler().waitSeconds(p.id, seconds, realtime);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.engine->scheduler().waitNextFrame(p.id);
}

Signal::Signal() : state_(std::make_shared<State>()) {}

void Signal::fire() {
    if (state_->fired) return;
    state_->fired = true;
    // Taken out before resuming, so woken code cannot change the list during the loop.
    auto waiters = std::move(state_->waiters);
    if (state_->engine)
        for (RoutineId id : waiters) state_->engine->scheduler().resume(id);
}

void Signal::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    state_->engine = p.engine;
    state_->waiters.push_back(p.id);
    p.engine->scheduler().park(p.id);
}

}  // namespace digsite
