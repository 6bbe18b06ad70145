#pragma once
// Glue for a chain whose next step has no script to start it: once `watched` has been switched
// off (its own active flag), `target` is switched on, once. Level 1 lights its completion
// marker this way when the worker in the bulldozer's hand has stopped the leak.
// Level content sets: `watched` and `target`.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class ActivateWhenInactive final : public Behaviour {
    DIGSITE_COMPONENT(ActivateWhenInactive)
public:
    Ref<GameObject> watched;
    Ref<GameObject> target;

private:
    bool done = false;

public:
    void Update() override;

    static void describe(TypeBuilder<ActivateWhenInactive>& type);
};

}  // namespace digsite
