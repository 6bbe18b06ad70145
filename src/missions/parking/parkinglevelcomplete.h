#pragma once
// The marker that ends a level: the worker on foot reaching it completes the level at any
// level; on level 4 a body tagged "tree" does too. The game manager completes a level once,
// so later entries change nothing.
// Sits on a trigger volume. No fields.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class parkinglevelcomplete final : public Behaviour {
    DIGSITE_COMPONENT(parkinglevelcomplete)
public:
    void OnTriggerEnter(Collider& other) override;

    static void describe(TypeBuilder<parkinglevelcomplete>& type);
};

}  // namespace digsite
