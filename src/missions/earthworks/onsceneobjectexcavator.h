#pragma once
// A stand-by object that gives way to the excavator: 2 seconds after the scene starts it
// activates the excavator and switches itself off.
// Level content sets: `excavator`.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class onsceneobjectexcavator final : public Behaviour {
    DIGSITE_COMPONENT(onsceneobjectexcavator)
public:
    Ref<GameObject> excavator;

    void Start() override;

    static void describe(TypeBuilder<onsceneobjectexcavator>& type);

private:
    Routine aa();
};

}  // namespace digsite
