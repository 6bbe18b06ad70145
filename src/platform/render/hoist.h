#pragma once
// A magnet or hook on a cable from the tip of an arm: the object (the cable's pin at the tip)
// hangs plumb whatever the arm's tilt, turning only with the machine's heading, and the hoist
// pays the cable out to its authored length, or less where that would put `holder` lower than
// `clearance` metres above the machine's base, so a lowered arm sets the load down on the
// ground instead of burying it. `cable` (a mesh 2 units tall along y, a cylinder) stretches
// from the pin to the holder. It runs after every other per-frame step, once the arm has
// moved; the holder's triggers go with it. The machine's base is the object of the nearest
// VehicleController above; with none, the cable keeps its length.
// Fields: `holder` (what hangs: its authored local position below the pin is the full
// cable), `cable` (optional), `clearance` (metres).

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class GameObject;
template <class T>
class TypeBuilder;

class Hoist final : public Component {
    DIGSITE_COMPONENT(Hoist)
public:
    Ref<GameObject> holder;
    Ref<GameObject> cable;
    float clearance = 1.0f;

    void Start() override;
    void LateUpdate() override { hang(); }

    // Metres of cable paid out at the last step.
    float paidOut() const { return paidOut_; }

    static void describe(TypeBuilder<Hoist>& type);

private:
    void hang();
    float fullLength_ = -1.0f;
    float paidOut_ = 0.0f;
};

}  // namespace digsite
