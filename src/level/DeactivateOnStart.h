#pragma once
// Glue for a marker whose work a later step ends and no script switches off: when its object
// starts (a level activates the next marker or machine), every object in `targets` is
// switched off. Once: a second activation switches nothing off again. Level 8's bay puts out
// the pad in front of the pipe stack this way once the last pipe is laid.
// Level content sets: `targets`.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class DeactivateOnStart final : public Behaviour {
    DIGSITE_COMPONENT(DeactivateOnStart)
public:
    std::vector<Ref<GameObject>> targets;

    void Start() override;

    static void describe(TypeBuilder<DeactivateOnStart>& type);
};

}  // namespace digsite
