/*
 * Passes its text and duration to the RunTimeInst on another object when it starts; a popup object
 * without that component is a content fault, not a silent skip.
 */
#include "level/InstructOnStart.h"

#include "level/RunTimeInst.h"
#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace digsite {

void InstructOnStart::describe(TypeBuilder<InstructOnStart>& type) {
    type.field("RuntimeInstr", &InstructOnStart::RuntimeInstr)
        .field("text", &InstructOnStart::text)
        .field("seconds", &InstructOnStart::seconds);
}

void InstructOnStart::Start() {
    RuntimeInstr->requireComponent<RunTimeInst>().ShowInst(text, seconds);
}

}  // namespace digsite
