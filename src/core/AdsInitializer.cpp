/*
 * Start makes one call on the shared ads service and keeps no state.
 */
#include "core/AdsInitializer.h"

#include "platform/engine.h"
#include "platform/services/services.h"

namespace digsite {

void AdsInitializer::Start() {
    engine().services().ads->initialize();
}

}  // namespace digsite
