/*
 * Counts whole seconds down on a repeating callback and calls GameOver on the tick after the label
 * reaches 0.
 */
#include "level/Timer.h"

#include <stdexcept>
#include <string>

#include "core/GameManager.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/ui/text.h"

namespace digsite {

void Timer::describe(TypeBuilder<Timer>& type) {
    type.field("time", &Timer::time)
        .field("timeTxt", &Timer::timeTxt)
        .op("UpdateTime", &Timer::UpdateTime);
}

void Timer::Start() {
    GameObject* panel = timeTxt->gameObject().parent();
    if (!panel)
        throw std::runtime_error("the label of `timeTxt` (" + timeTxt->gameObject().path() +
                                 ") has no parent panel");
    panel->setActive(true);
    // The first tick comes after one second; until then the label keeps its authored text.
    invokeRepeating([this] { UpdateTime(); }, 1.0f, 1.0f);
}

void Timer::UpdateTime() {
    // Starting from 2, the ticks show 1, then 0, and the third calls GameOver.
    if (time != 0) {
        --time;
        timeTxt->text = std::to_string(time);
    } else {
        timeTxt->text = "0";
        GameManager::Instance()->GameOver();
    }
}

}  // namespace digsite
