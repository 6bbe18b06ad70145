#pragma once
// The excavator's bucket in the dig-and-dump levels 2 to 8 and 10. Touching a dig area takes
// a load (the bucket turns up, the load shows, dust rises) and lights the level's dump place;
// touching the dump place with a load empties it and grows the place's pile one step. Three
// dumps (levels 2, 3, 6, 7, 8) or five (levels 4, 5) complete the level 3 seconds later, except
// level 2, which hands over to a loader. Level 10 has no loaded state: each dig area touched
// grows the pile of `GravelPlace10`, and the first one hands over to a second loader.
// Sits on the bucket, which carries a trigger volume and, as children, its load (0), a dust
// effect (1) and, for level 10, a second dust effect (2). A dump place's child 0 is its pile.
// Level content sets: the dump places `GravelPlace2` to `GravelPlace8` and `GravelPlace10`,
// the loaders `loader` and `loader2`, `Excavator`, its camera `exacavatorcam`, its control
// panel `excavatorctrl`, and `excavatorold` / `excavatorold2` (switched off by the level-2 and
// level-10 hand-overs). `GravelPlace`, `RuntimeInstr`, `isPicked`, `gravel` and `DigCount`
// are carried for the content; `count` may be preset.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class NEWDIGING final : public Behaviour {
    DIGSITE_COMPONENT(NEWDIGING)
public:
    Ref<GameObject> loader;
    Ref<GameObject> loader2;
    Ref<GameObject> exacavatorcam;
    Ref<GameObject> excavatorold;
    Ref<GameObject> excavatorctrl;
    Ref<GameObject> excavatorold2;
    Ref<GameObject> GravelPlace;
    Ref<GameObject> GravelPlace2;
    Ref<GameObject> GravelPlace3;
    Ref<GameObject> GravelPlace4;
    Ref<GameObject> GravelPlace5;
    Ref<GameObject> RuntimeInstr;
    Ref<GameObject> Excavator;
    Ref<GameObject> GravelPlace6;
    Ref<GameObject> GravelPlace7;
    Ref<GameObject> GravelPlace8;
    Ref<GameObject> GravelPlace10;
    bool count = false;
    bool isPicked = false;

private:
    Ref<GameObject> gravel;
    int DigCount = 0;
    int DigCountfour = 0;
    int DigCountfive = 0;
    int levltwocount = 0;
    int levlthreecount = 0;
    int levelcountten = 0;

public:
    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<NEWDIGING>& type);

private:
    void PlayDust();
    void StopDust();
    void PlayDust2();
    void StopDust2();
    Routine Tovrin();
    Routine nextpoints();
    Routine nextpoints2();

    void dig(GameObject& area, int level);
    void dump(GameObject& place, int level);
    void threeLoadPile(GameObject& place, GameObject& pile, int level);
    void fiveLoadPile(GameObject& pile, int level);
    void levelTenDig(GameObject& area);
};

}  // namespace digsite
