#include "missions/parking/BuldozerWorker.h"

#include "platform/content/type_registry.h"
#include "platform/services/animator.h"

namespace digsite {

namespace {

constexpr const char* kHammerTrigger = "HitHammer";
constexpr float kLeakStopsSeconds = 3.0f;

}  // namespace

void BuldozerWorker::describe(TypeBuilder<BuldozerWorker>& type) {
    type.field("anim", &BuldozerWorker::anim)
        .field("Water", &BuldozerWorker::Water)
        .op("work", &BuldozerWorker::work);
}

// A figure without an Animator leaves `anim` empty; the first press then names the field.
void BuldozerWorker::Start() {
    anim = gameObject().getComponent<Animator>();
}

void BuldozerWorker::work() {
    anim->setTrigger(kHammerTrigger);
    startRoutine(AfterWork());
}

Routine BuldozerWorker::AfterWork() {
    co_await seconds(kLeakStopsSeconds);
    Water->setActive(false);
}

}  // namespace digsite
