#pragma once
// An item lying on the map that the right body collects: its minimap marker goes at once and
// the item itself a second later.
// Level content sets: `tag`, the tag of the collecting body. The item's object carries a
// trigger volume and a MinimapMarker.

#include <string>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class MapDestroyingItem final : public Behaviour {
    DIGSITE_COMPONENT(MapDestroyingItem)
public:
    std::string tag;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<MapDestroyingItem>& type);

private:
    Routine Destroyme();
};

}  // namespace digsite
