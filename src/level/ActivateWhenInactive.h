#pragma once
// Glue for a chain whose next step has no script to start it: once `watched` is off, `target`
// is switched on, once. What "off" means is `watches`:
// - "object" (the default): `watched`'s own active flag. Level 1 lights its completion marker
//   this way when the worker in the bulldozer's hand has stopped the leak.
// - "renderer": `watched`'s Renderer. The scripts that have done a highlighted place's work
//   disable its renderer (and its volume) and leave the object on; level 5 opens its snow
//   counting this way only when the hydrant stands on its place.
// Level content sets: `watched`, `target` and, for a place, `watches`.

#include <string>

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
    std::string watches = "object";  // "object" or "renderer"

private:
    bool done = false;

public:
    void Update() override;

    static void describe(TypeBuilder<ActivateWhenInactive>& type);
};

}  // namespace digsite
