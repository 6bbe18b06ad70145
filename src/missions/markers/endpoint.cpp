#include "missions/markers/endpoint.h"

#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/log/format.h"
#include "platform/services/minimap.h"
#include "platform/services/services.h"

namespace digsite {

void endpoint::describe(TypeBuilder<endpoint>& type) {
    type.field("FracturedObject", &endpoint::FracturedObject)
        .field("Rock", &endpoint::Rock)
        .field("excavatordriller", &endpoint::excavatordriller)
        .field("secndfractured", &endpoint::secndfractured)
        .field("arr", &endpoint::arr)
        .field("count", &endpoint::count)
        .field("totalChild", &endpoint::totalChild);
}

void endpoint::Start() {
    totalChild = static_cast<float>(gameObject().childCount());
}

void endpoint::Update() {
    if (gameObject().childCount() <= 13) {
        secndfractured->setActive(true);
        GameObject& marker = *arr;
        marker.setActive(false);
        if (!marker.getComponent<MinimapMarker>())
            throw std::runtime_error(marker.path() + " carries no MinimapMarker");
        engine().services().minimap->removeMarker(marker);
        // Gone at the end of the frame: the count below still runs this frame.
        destroy(gameObject());
    }
    // One child a frame: a loss of several in one frame is counted over as many frames.
    if (totalChild > static_cast<float>(gameObject().childCount())) {
        count += 1.0f;
        totalChild -= 1.0f;
        log().info(formatNumber(count));
    }
}

}  // namespace digsite
