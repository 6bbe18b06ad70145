/*
 * Registers Show as an operation that a button can bind to.
 */
#include "promo/TestPromo.h"

#include "platform/content/type_registry.h"

namespace digsite {

void TestPromo::describe(TypeBuilder<TestPromo>& type) {
    type.op("Show", &TestPromo::Show);
}

}  // namespace digsite
