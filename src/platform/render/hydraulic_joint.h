#pragma once
// Marks a joint that hydraulics drive without a ram the window can see stretch (the upper
// body's swing, a hand, a sliding rod): the window hears the machine's hydraulics while the
// object turns or slides against its parent. Plain data; the window compares its pose with
// the frame before (see HydraulicRam for joints with a ram).

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class HydraulicJoint final : public Component {
    DIGSITE_COMPONENT(HydraulicJoint)
public:
    static void describe(TypeBuilder<HydraulicJoint>&) {}
};

}  // namespace digsite
