#pragma once
// The grab of the tree clearing levels 6 to 10: touching a tree takes it (the tree leaves the
// ground, shows in the grab and the level's place lights up); touching the place with a tree
// sets it down there, showing the next of the four trees the place holds. The fourth tree
// completes the level 3 seconds later.
// Sits on the grab, which carries a trigger volume and, as children 0 to 2, the tree shown
// while one is carried (child 0 on levels 6 and 7, 1 on levels 8 and 9, 2 on level 10).
// Level content sets, per level: the place (`treePlace`, `treePlace7` to `treePlace10`) and
// the four inactive trees shown there (`treeone` to `treefour` for level 6, `treeone7` to
// `treefour7` and so on). `count` may be preset; `isPicked` and `gravel` are carried for the
// content.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class NEWJAW final : public Behaviour {
    DIGSITE_COMPONENT(NEWJAW)
public:
    Ref<GameObject> treePlace;
    Ref<GameObject> treePlace7;
    Ref<GameObject> treePlace8;
    Ref<GameObject> treePlace9;
    Ref<GameObject> treePlace10;
    Ref<GameObject> treeone;
    Ref<GameObject> treetwo;
    Ref<GameObject> treethree;
    Ref<GameObject> treefour;
    Ref<GameObject> treeone7;
    Ref<GameObject> treetwo7;
    Ref<GameObject> treethree7;
    Ref<GameObject> treefour7;
    Ref<GameObject> treeone8;
    Ref<GameObject> treetwo8;
    Ref<GameObject> treethree8;
    Ref<GameObject> treefour8;
    Ref<GameObject> treeone9;
    Ref<GameObject> treetwo9;
    Ref<GameObject> treethree9;
    Ref<GameObject> treefour9;
    Ref<GameObject> treeone10;
    Ref<GameObject> treetwo10;
    Ref<GameObject> treethree10;
    Ref<GameObject> treefour10;
    bool count = false;
    bool isPicked = false;

private:
    Ref<GameObject> gravel;
    int DigCount = 0;
    int DigCountseven = 0;
    int DigCounteight = 0;
    int DigCountnine = 0;
    int DigCountten = 0;

public:
    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<NEWJAW>& type);

private:
    // What one level uses: the grab's child that shows the carried tree, the place, the
    // counter and the trees shown at the place, first to fourth.
    struct LevelSetup {
        int level;
        int carriedChild;
        Ref<GameObject> NEWJAW::*place;
        int NEWJAW::*counter;
        Ref<GameObject> NEWJAW::*trees[4];
    };
    static const LevelSetup kLevels[5];

    Routine Tovrin();
};

}  // namespace digsite
