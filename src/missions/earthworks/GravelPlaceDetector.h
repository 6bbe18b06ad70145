#pragma once
// Marks a dump place's trigger volume for the level content. It listens for bodies entering
// and ignores them: the bucket scripts, not the place, react to the contact.
// Level content sets no fields.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class GravelPlaceDetector final : public Behaviour {
    DIGSITE_COMPONENT(GravelPlaceDetector)
public:
    void OnTriggerEnter(Collider&) override {}

    static void describe(TypeBuilder<GravelPlaceDetector>&) {}
};

}  // namespace digsite
