#pragma once
// A gate that opens for the worker: its animator plays "open" when a "Player" body enters
// the trigger volume around the gate and "close" when one leaves. It keeps no count of who
// is inside, so any "Player" leaving closes it.
// Level content sets no fields; the gate carries an Animator with the states "open" and
// "close" and the trigger volume.

#include "platform/scene/component.h"

namespace digsite {

class Animator;
template <class T>
class TypeBuilder;

class openclosegate final : public Behaviour {
    DIGSITE_COMPONENT(openclosegate)
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void describe(TypeBuilder<openclosegate>& type);

private:
    Animator& animator() const;
};

}  // namespace digsite
