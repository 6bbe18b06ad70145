#pragma once
// Keeps its object across scene loads: the first copy ever loaded survives; a copy that a
// later load of the same scene brings is destroyed.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class KeepAcrossScenes final : public Behaviour {
    DIGSITE_COMPONENT(KeepAcrossScenes)
public:
    static bool created;  // shared by every instance; false when the app starts

    void Awake() override;

    static void describe(TypeBuilder<KeepAcrossScenes>& type);
    static void resetStatics() { created = false; }
};

}  // namespace digsite
