#include "missions/snow/snowleft.h"

#include <stdexcept>

#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/waypoint_follower.h"

namespace digsite {

namespace {

// Switching on a follower that is already on changes nothing: its enable() would send a car
// that has arrived round its path again, and the cars are switched on every frame.
void switchOn(const Ref<GameObject>& car) {
    GameObject& object = *car;
    auto* follower = &object.requireComponent<WaypointFollower>();
    if (!follower->isEnabled()) follower->enable();
}

}  // namespace

void snowleft::describe(TypeBuilder<snowleft>& type) {
    type.field("enemies", &snowleft::enemies)
        .field("car1", &snowleft::car1)
        .field("car2", &snowleft::car2);
}

void snowleft::Update() {
    const std::vector<GameObject*> found = engine().findWithTag("DigArea");
    enemies.assign(found.begin(), found.end());
    if (Preferences::Instance()->Level() == 6 && enemies.empty()) {
        switchOn(car1);
        switchOn(car2);
    }
}

}  // namespace digsite
