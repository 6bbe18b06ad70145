#pragma once
// The loader's parking marker of level 8: the loader parks at one fixed pose, wherever the
// marker stands, and stays there. Nothing follows.
// Sits on a marker with a Renderer and a BoxCollider; the loader is found two levels above
// its "Loader" trigger body and carries a VehicleController and a Rigidbody. No fields.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Lev8Parking final : public Behaviour {
    DIGSITE_COMPONENT(Lev8Parking)
public:
    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<Lev8Parking>& type);
};

}  // namespace digsite
