#pragma once
// A one-shot hint at the pipe site of level 2: when the magnet excavator drives into it, it
// tells the player to pick the pipe up and removes itself, so the hint shows once. At any
// other level, or for any other body, it does nothing and stays.
// Sits on a trigger volume. Level content sets: `RuntimeInstr` (carries the RunTimeInst
// popup).

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class OntriggerDestroyMe final : public Behaviour {
    DIGSITE_COMPONENT(OntriggerDestroyMe)
public:
    Ref<GameObject> RuntimeInstr;

    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<OntriggerDestroyMe>& type);
};

}  // namespace digsite
