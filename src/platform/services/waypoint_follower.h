#pragma once
// Moves its object along a path of waypoints once a script enables it (a truck driving
// itself to the site, a worker walking to a marker). Fields: `path` (the waypoints, in
// order), `speed` (metres per second of game time), `faceTravel` (turn the object, about
// the vertical axis only, to face where it goes). It starts disabled, as content expects
// (`enabled` false); enable() turns it on. It moves in Update, carries an overshoot on to the
// next waypoint so its progress does not depend on the frame time, and stops on the last
// waypoint, staying enabled.

#include <cstddef>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace digsite {

class WaypointFollower final : public Component {
    DIGSITE_COMPONENT(WaypointFollower)
public:
    WaypointFollower() { setEnabled(false); }  // follows only once the game enables it

    std::vector<Ref<GameObject>> path;
    float speed = 5.0f;
    bool faceTravel = true;

    // Journals "follower.enable PATH" and enables the follower. Enabling a follower that
    // has reached its last waypoint sends it round the path again from the first.
    void enable();
    // The index of the waypoint it heads for; path.size() once it has arrived.
    std::size_t nextWaypoint() const { return next_; }
    bool hasArrived() const { return next_ >= path.size(); }

    void Update() override;

private:
    std::size_t next_ = 0;
};

}  // namespace digsite
