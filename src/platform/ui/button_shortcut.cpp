#include "platform/ui/button_shortcut.h"

#include "platform/content/type_registry.h"

namespace digsite {

void ButtonShortcut::describe(TypeBuilder<ButtonShortcut>& type) {
    type.choice("action", &ButtonShortcut::action, {"pause", "confirm", "back"});
}

}  // namespace digsite
