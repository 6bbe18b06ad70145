#pragma once
// Glue for a marker whose script finishes it without switching it off: the scripts that have
// done a highlighted place's work disable its renderer (and its volume) and leave the object
// on. Once `watched`'s renderer is off, `target` is switched on, once. Level 5 opens its snow
// counting this way only when the hydrant stands on its place.
// Level content sets: `watched` (an object with a Renderer) and `target`.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class ActivateWhenHidden final : public Behaviour {
    DIGSITE_COMPONENT(ActivateWhenHidden)
public:
    Ref<GameObject> watched;
    Ref<GameObject> target;

private:
    bool done = false;

public:
    void Update() override;

    static void describe(TypeBuilder<ActivateWhenHidden>& type);
};

}  // namespace digsite
