#pragma once
// Lets a key or a game-controller button press the Button on the same object: the front
// end maps its bindings to a few actions ("pause", "confirm", "back") and, when one is
// pressed, clicks every shown button that carries a shortcut for it. The pause button of
// the HUD and the resume button of the pause panel both take "pause", so one key toggles.
// Fields: `action`.

#include <string>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class ButtonShortcut final : public Component {
    DIGSITE_COMPONENT(ButtonShortcut)
public:
    std::string action = "confirm";

    static void describe(TypeBuilder<ButtonShortcut>& type);
};

}  // namespace digsite
