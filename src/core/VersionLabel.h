#pragma once
// Shows which build the player runs: writes "v" and the game's version into the Text on its
// object when the scene starts (the main menu's corner). The version is the build's, kept
// in one place (see core/build_settings.h); level content sets only the Text beside it.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class VersionLabel final : public Behaviour {
    DIGSITE_COMPONENT(VersionLabel)
public:
    void Awake() override;

    static void describe(TypeBuilder<VersionLabel>& type);
};

}  // namespace digsite
