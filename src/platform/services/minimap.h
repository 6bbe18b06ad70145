#pragma once
// The minimap overlay and the markers it shows, as content places them. Scripts steer the
// overlay through the minimap service (engine().services().minimap), which journals the
// calls; these components hold what the overlay shows.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace digsite {

// The overlay. Fields: `target`, the object the map centres on (null: none yet).
class Minimap final : public Component {
    DIGSITE_COMPONENT(Minimap)
public:
    Ref<GameObject> target;

    // Points the minimap at target through the service (journaled as "minimap.target PATH")
    // and keeps it as this overlay's target, so it follows even while hidden.
    void follow(GameObject& followed);

    void OnEnable() override;
    void OnDisable() override;
};

// An object's icon on the overlay. Fields: `icon`, the sprite's asset name.
class MinimapMarker final : public Component {
    DIGSITE_COMPONENT(MinimapMarker)
public:
    std::string icon;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace digsite
