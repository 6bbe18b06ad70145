#pragma once
// Scripts with static state (shared counters, instances) register a reset here; an app
// restart runs them all, so a restarted app starts as a fresh process would.

#include <functional>

namespace digsite {

void registerStaticReset(std::function<void()> reset);
void resetStaticState();

}  // namespace digsite
