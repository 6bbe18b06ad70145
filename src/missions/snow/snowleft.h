#pragma once
// Level 6: once no dig area is left in the scene, the two cars drive off along their paths.
// Level content sets: `car1` and `car2`, each carrying a WaypointFollower (disabled at the
// start) with its path.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class snowleft final : public Behaviour {
    DIGSITE_COMPONENT(snowleft)
public:
    std::vector<Ref<GameObject>> enemies;  // active "DigArea" objects, rebuilt every frame
    Ref<GameObject> car1;
    Ref<GameObject> car2;

    void Update() override;

    static void describe(TypeBuilder<snowleft>& type);
};

}  // namespace digsite
