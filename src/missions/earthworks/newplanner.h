#pragma once
// The planner's tool on levels 11 to 15. Levels 11, 12, 13 and 15 take and set down: touching
// a load (earth on level 11, a tree on the others) tilts the tool, raises dust, shows the load
// on the tool and lights the level's place; touching the place tilts the tool back and shows
// the next object there. Four deliveries complete the level 3 seconds later (five on level
// 15). Level 14 only counts the trees the tool touches; the fifth completes the level.
// Sits on the tool, which carries a trigger volume and, as children, the earth load (0), the
// dust effect (1) and the carried tree (2).
// Level content sets: the places `GravelPlace` (level 11), `GravelPlace2` (12), `GravelPlace3`
// (13) and `GravelPlace5` (15), and the inactive objects shown at each (`treeone` to
// `treefour`, `treeone12` to `treefour12`, `treeone13` to `treefour13`, `treeone15` to
// `treefive15`). `isPicked`, `gravel`, `levltwocount` and `levlthreecount` are carried for the
// content.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class newplanner final : public Behaviour {
    DIGSITE_COMPONENT(newplanner)
public:
    Ref<GameObject> GravelPlace;
    Ref<GameObject> GravelPlace2;
    Ref<GameObject> GravelPlace3;
    Ref<GameObject> GravelPlace5;
    bool count = false;
    bool isPicked = false;
    Ref<GameObject> treeone;
    Ref<GameObject> treetwo;
    Ref<GameObject> treethree;
    Ref<GameObject> treefour;
    Ref<GameObject> treeone12;
    Ref<GameObject> treetwo12;
    Ref<GameObject> treethree12;
    Ref<GameObject> treefour12;
    Ref<GameObject> treeone15;
    Ref<GameObject> treetwo15;
    Ref<GameObject> treethree15;
    Ref<GameObject> treefour15;
    Ref<GameObject> treefive15;
    Ref<GameObject> treeone13;
    Ref<GameObject> treetwo13;
    Ref<GameObject> treethree13;
    Ref<GameObject> treefour13;
    Ref<GameObject> gravel;
    int DigCount = 0;
    int DigCount12 = 0;
    int DigCount13 = 0;
    int DigCount14 = 0;
    int DigCount15 = 0;
    int levltwocount = 0;
    int levlthreecount = 0;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<newplanner>& type);

private:
    // A take-and-set-down level: what the tool takes, the child that shows it, the place,
    // the counter and the objects shown at the place (a fifth only on level 15).
    struct LevelSetup {
        int level;
        const char* takeTag;
        int carriedChild;
        Ref<GameObject> newplanner::*place;
        int newplanner::*counter;
        Ref<GameObject> newplanner::*shown[5];
    };
    static const LevelSetup kLevels[4];

    void PlayDust();
    void StopDust();
    Routine Tovrin();

    void take(GameObject& body, const LevelSetup& setup);
    void setDown(const LevelSetup& setup);
    void countTree(GameObject& tree);
};

}  // namespace digsite
