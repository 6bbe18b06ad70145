/*
 * Turns speed and frame time into a distance budget and spends it along the path, crossing several
 * waypoints in one frame if it reaches that far. The index of the next waypoint persists between
 * frames. enable() resets it only after arrival, so enabling midway resumes.
 */
#include "platform/services/waypoint_follower.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "platform/engine.h"

namespace digsite {

void WaypointFollower::enable() {
    engine().journal().record("follower.enable " + gameObject().path());
    if (hasArrived()) next_ = 0;
    setEnabled(true);
}

void WaypointFollower::Update() {
    GameObject& self = gameObject();
    float budget = std::max(0.0f, speed) * engine().time().deltaTime;
    while (next_ < path.size()) {
        GameObject* waypoint = path[next_].get();
        if (!waypoint) {
            const std::size_t missing = next_;
            next_ = path.size();  // stop: one error, not one per frame
            throw std::runtime_error("waypoint " + std::to_string(missing) +
                                     " of field `path` is empty or destroyed; the follower stops");
        }
        const glm::vec3 here = self.position();
        const glm::vec3 goal = waypoint->position();
        const glm::vec3 toGoal = goal - here;
        const float distance = glm::length(toGoal);
        // A purely vertical move has no heading, so the object keeps the one it had.
        if (faceTravel && std::hypot(toGoal.x, toGoal.z) > 1e-5f) {
            const float yaw = glm::degrees(std::atan2(toGoal.x, toGoal.z));
            self.setEulerAngles({0.0f, yaw, 0.0f});
        }
        // With a budget of 5 and waypoints 2 and then 10 away, the object snaps to the first and
        // covers 3/10 of the next leg. A distance of zero never gets here, so the division holds.
        if (distance > budget) {
            self.setPosition(here + toGoal * (budget / distance));
            return;
        }
        self.setPosition(goal);
        budget -= distance;
        ++next_;
    }
}

}  // namespace digsite
