#pragma once
// Takes its object's minimap marker off the map once the object has no children left (the
// group it marks has been cleared). The request repeats every frame while it stays childless.
// Level content sets no fields; the object carries a MinimapMarker.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class child final : public Behaviour {
    DIGSITE_COMPONENT(child)
public:
    void Update() override;

    static void describe(TypeBuilder<child>& type);
};

}  // namespace digsite
