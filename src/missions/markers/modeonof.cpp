/*
 * Registers an empty description, as there are no fields to bind.
 */
#include "missions/markers/modeonof.h"

#include "platform/content/type_registry.h"

namespace digsite {

void modeonof::describe(TypeBuilder<modeonof>&) {}

}  // namespace digsite
