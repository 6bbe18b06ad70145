#pragma once
// Starts the advertising package: its only step, at scene start, asks it to initialise.
// Level content: put it on an object of the first scene that runs.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class AdsInitializer final : public Behaviour {
    DIGSITE_COMPONENT(AdsInitializer)
public:
    void Start() override;
    static void describe(TypeBuilder<AdsInitializer>&) {}
};

}  // namespace digsite
