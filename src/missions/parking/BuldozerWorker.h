#pragma once
// The worker figure standing in the bulldozer's hand on levels 1 and 2. The work button runs
// `work`: the figure swings its hammer and, 3 seconds of game time later, the leak stops.
// Pressing again swings again and starts another wait; the water stays off.
// Sits on the figure, whose own Animator (trigger "HitHammer") it takes at start.
// Level content sets: `Water`.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class Animator;
template <class T>
class TypeBuilder;

class BuldozerWorker final : public Behaviour {
    DIGSITE_COMPONENT(BuldozerWorker)
public:
    Ref<Animator> anim;
    Ref<GameObject> Water;

    void Start() override;

    void work();

    static void describe(TypeBuilder<BuldozerWorker>& type);

private:
    Routine AfterWork();
};

}  // namespace digsite
