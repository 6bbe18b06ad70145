/*
 * Registers the wording, size and colour of Text as content fields.
 */
#include "platform/ui/text.h"

#include "platform/content/type_registry.h"

namespace digsite {

void Text::describe(TypeBuilder<Text>& type) {
    type.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
}

}  // namespace digsite
