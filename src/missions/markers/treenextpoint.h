#pragma once
// A route point: when a "tree" body reaches it, it lights the next point of the route and
// removes itself (minimap marker first, so the map never shows a point already passed).
// Level content sets: `nexttreee` (the next point, inactive until this one is reached). The
// point carries a trigger volume and a MinimapMarker.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class treenextpoint final : public Behaviour {
    DIGSITE_COMPONENT(treenextpoint)
public:
    Ref<GameObject> nexttreee;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<treenextpoint>& type);
};

}  // namespace digsite
