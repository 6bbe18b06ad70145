#include "platform/services/service_clock.h"

#include "platform/engine.h"

namespace digsite {

namespace {
// Owns the services' delayed calls; does nothing itself.
class ServiceAnchor final : public Component {
    DIGSITE_COMPONENT(ServiceAnchor)
};
}  // namespace

ServiceClock::ServiceClock(Engine& engine) : engine_(engine) {
    GameObject& anchor = engine.createDetached("services");
    anchor_ = &anchor;
    owner_ = &anchor.addComponent<ServiceAnchor>();
}

ServiceClock::~ServiceClock() {
    // At engine teardown the anchor is gone already; this only acts when the services are
    // replaced on a running engine.
    if (Component* owner = owner_.get()) engine_.scheduler().cancelAll(*owner);
    if (GameObject* anchor = anchor_.get()) engine_.destroy(*anchor);
}

void ServiceClock::after(double delaySeconds, std::function<void()> call) {
    engine_.scheduler().invoke(*owner_, std::move(call), delaySeconds);
}

double ServiceClock::now() const {
    return engine_.time().time;
}

}  // namespace digsite
