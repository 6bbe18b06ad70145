#pragma once
// The machine's scoop on the snow levels (1, 5 and 9). It swallows every snow piece it
// touches: on levels 1 and 5 the piece is destroyed and the load shown in the scoop grows;
// entering a dump place empties the load onto that place's pile, and the second dump entry
// completes the level. On level 9 a touched piece is only put out of play (EnemyLeft ends
// that level once no "SNOW" piece is left).
// Level content sets: `snow` and `snow2` (level 1's first and second pile), `snow5` and
// `snow6` (level 5's). The scoop carries the trigger volume and two children: child 0 the
// load of snow (its scale grows), child 1 a dust effect, inactive at the start.

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class sNOWdetect final : public Behaviour {
    DIGSITE_COMPONENT(sNOWdetect)
public:
    Ref<GameObject> snow;
    Ref<GameObject> snow2;
    Ref<GameObject> snow5;
    Ref<GameObject> snow6;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<sNOWdetect>& type);

private:
    // Levels 1 and 5 differ only in their piles.
    void scoopOrDump(GameObject& body, Ref<GameObject>& firstPile, Ref<GameObject>& secondPile);
    void dumpOnto(GameObject& dumpPlace, Ref<GameObject>& pile, GameObject& inScoop);
    Routine Tovrin();
    void PlayDust();
    void StopDust();

    int dumpcount = 0;
    glm::vec3 a{0.0f};
};

}  // namespace digsite
