#pragma once
// Points the minimap at the level's excavator when its object starts: inside a level root,
// when the level manager activates that root. Levels whose start-up leaves the minimap to
// the content carry it.
// Level content sets: `map` (carries the Minimap overlay) and `excavator`.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class level6 final : public Behaviour {
    DIGSITE_COMPONENT(level6)
public:
    Ref<GameObject> map;
    Ref<GameObject> excavator;

    void Start() override { Map(excavator); }

    // The minimap overlay carried by `map` follows target.
    void Map(Ref<GameObject> target);

    static void describe(TypeBuilder<level6>& type);
};

}  // namespace digsite
