/*
 * Adds the wall time of each wrapped world step to a running total, which takeSeconds() hands out
 * and zeroes.
 */
#include "frontend/timed_physics.h"

#include <chrono>

namespace digsite {

void TimedPhysics::step(float seconds) {
    const auto start = std::chrono::steady_clock::now();
    world_->step(seconds);
    seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double TimedPhysics::takeSeconds() {
    const double s = seconds_;
    seconds_ = 0.0;
    return s;
}

}  // namespace digsite
