#pragma once
// Points the minimap at an object when its own object starts: inside a level root, when the
// level manager activates that root.
// Level content sets: `map` (carries the Minimap overlay) and `obj` (the object to follow).

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class maptarget final : public Behaviour {
    DIGSITE_COMPONENT(maptarget)
public:
    Ref<GameObject> map;
    Ref<GameObject> obj;

    void Start() override { Map(obj); }

    // The minimap overlay carried by `map` follows target.
    void Map(Ref<GameObject> target);

    static void describe(TypeBuilder<maptarget>& type);
};

}  // namespace digsite
