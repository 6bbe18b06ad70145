#pragma once
// Glue for a hand-over that no script announces: when its object starts (a level activates a
// machine, its camera or the next marker), `text` shows in the instruction popup carried by
// `RuntimeInstr` for `seconds` of real time, as the mission scripts show theirs. Once: a
// second activation of the object says nothing again.
// Level content sets: `RuntimeInstr`, `text`, `seconds`.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class InstructOnStart final : public Behaviour {
    DIGSITE_COMPONENT(InstructOnStart)
public:
    Ref<GameObject> RuntimeInstr;
    std::string text;
    int seconds = 4;

    void Start() override;

    static void describe(TypeBuilder<InstructOnStart>& type);
};

}  // namespace digsite
