#pragma once
// An on-screen control that holds one input axis at exactly `value` (1 or -1) while a finger
// or the mouse presses it, and lets go of it (0) on release, the way the scripts' joint
// controls expect a full deflection. The windowed front end presses and releases it; a
// control hidden or destroyed mid-press lets go too, so a panel that closes under a thumb
// never leaves a machine driving on.
// Fields: `axis` (the axis name, "ExcvatorArm"), `value` (1 or -1).

#include <string>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class AxisButton final : public Component {
    DIGSITE_COMPONENT(AxisButton)
public:
    std::string axis;
    float value = 1.0f;

    // Holds the axis at `value`; does nothing unless the object is active and the control
    // enabled, like a button that cannot be pressed.
    void press();
    // Sets the axis back to 0 if this control was holding it.
    void release();
    bool isHeld() const { return held_; }

    void OnDisable() override;

    static void describe(TypeBuilder<AxisButton>& type);

private:
    bool held_ = false;
};

}  // namespace digsite
