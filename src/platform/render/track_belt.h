#pragma once
// A crawler track's links running round the track as the machine moves: every child of the
// object is one link, spaced evenly round a loop of two straights `length` apart from end to
// end joined by half circles of `radius` (in the object's y-z plane, the machine's forward
// being +z). The links under the track stand on the ground while the machine moves, so
// relative to the machine they run backwards there and forwards over the top; each link's
// own +y faces out of the loop. The machine is the nearest VehicleController above.
// Visual only: the links carry no colliders.
// Fields: `length` (metres between the centres of the two end circles), `radius` (metres).

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;
class VehicleController;

class TrackBelt final : public Component {
    DIGSITE_COMPONENT(TrackBelt)
public:
    float length = 3.0f;
    float radius = 0.4f;

    void Start() override;
    void LateUpdate() override;

    // Metres the belt has run since the level started (forwards positive).
    float travelled() const { return travelled_; }

    static void describe(TypeBuilder<TrackBelt>& type);

private:
    void place();
    Ref<VehicleController> machine_;
    float travelled_ = 0.0f;
};

}  // namespace digsite
