/*
 * Binds the flag to its content name; the behaviour itself is inline in the header.
 */
#include "missions/markers/Ponit.h"

#include "platform/content/type_registry.h"

namespace digsite {

void Ponit::describe(TypeBuilder<Ponit>& type) {
    type.field("Assigned", &Ponit::Assigned);
}

}  // namespace digsite
