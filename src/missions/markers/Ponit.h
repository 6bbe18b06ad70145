#pragma once
// A route point's flag holder: clears `Assigned` when the scene starts. Nothing reads the
// flag; content may preset it, and the scene start still clears it.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Ponit final : public Behaviour {
    DIGSITE_COMPONENT(Ponit)
public:
    bool Assigned = false;

    void Start() override { Assigned = false; }

    static void describe(TypeBuilder<Ponit>& type);
};

}  // namespace digsite
