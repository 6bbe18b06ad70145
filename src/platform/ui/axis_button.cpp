#include "platform/ui/axis_button.h"

#include "platform/content/type_registry.h"
#include "platform/engine.h"

namespace digsite {

namespace {

// The joint controls truncate the axis, so anything but a full deflection does nothing:
// content may only write the two values that move a machine.
struct DeflectionCodec {
    using Value = float;
    std::string kind() const { return "1 or -1"; }
    Json read(float value) const { return FloatCodec{}.read(value); }
    float decode(const Json& json, const WriteContext& context) const {
        const float v = FloatCodec{}.decode(json, context);
        if (v != 1.0f && v != -1.0f) context.fail(kind(), json);
        return v;
    }
};

}  // namespace

void AxisButton::describe(TypeBuilder<AxisButton>& type) {
    type.field("axis", &AxisButton::axis)
        .field("value", &AxisButton::value, DeflectionCodec{})
        .op("press", &AxisButton::press)
        .op("release", &AxisButton::release);
}

void AxisButton::press() {
    if (!isActiveAndEnabled() || axis.empty()) return;
    held_ = true;
    engine().input().setAxis(axis, value);
}

void AxisButton::release() {
    if (!held_) return;
    held_ = false;
    engine().input().setAxis(axis, 0.0f);
}

void AxisButton::OnDisable() {
    release();
}

}  // namespace digsite
