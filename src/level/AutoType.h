#pragma once
// A typewriter: writes a text into a label one character at a time, silently. No script
// calls it; level content may bind it.
// Level content sets: `letterPause` (seconds of game time after each character).

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class Text;
template <class T>
class TypeBuilder;

class AutoType final : public Behaviour {
    DIGSITE_COMPONENT(AutoType)
public:
    float letterPause = 0.2f;
    std::string message;

    // Empties txt, then appends messg's characters one per frame plus letterPause. A second
    // call does not stop the first: both append into their labels, interleaving in a shared
    // one.
    void typeText(Ref<Text> txt, std::string messg);

    static void describe(TypeBuilder<AutoType>& type);

private:
    Routine typeLetters(Ref<Text> txt, std::string letters);
};

}  // namespace digsite
