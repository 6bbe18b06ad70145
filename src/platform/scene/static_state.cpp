#include "platform/scene/static_state.h"

#include <vector>

namespace digsite {

namespace {
std::vector<std::function<void()>>& resets() {
    // Created on first use, so registration works even from another file's static initialiser.
    // Resets run in registration order.
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void registerStaticReset(std::function<void()> reset) {
    resets().push_back(std::move(reset));
}

void resetStaticState() {
    for (auto& reset : resets()) reset();
}

}  // namespace digsite
