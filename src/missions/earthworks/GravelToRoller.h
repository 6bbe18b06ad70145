#pragma once
// A gravel heap that the roller flattens: when the roller drives into it, it shrinks to a
// flat patch over 2 seconds and is then removed.
// Level content sets no fields: the heap carries a trigger volume; the roller is tagged
// "Roller".

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class GravelToRoller final : public Behaviour {
    DIGSITE_COMPONENT(GravelToRoller)
public:
    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<GravelToRoller>&) {}
};

}  // namespace digsite
