/*
 * Registers the shortcut's action as a choice among the names that actionNames() returns.
 */
#include "platform/ui/button_shortcut.h"

#include "platform/content/type_registry.h"
#include "platform/input/bindings.h"

namespace digsite {

void ButtonShortcut::describe(TypeBuilder<ButtonShortcut>& type) {
    type.choice("action", &ButtonShortcut::action, actionNames());
}

}  // namespace digsite
