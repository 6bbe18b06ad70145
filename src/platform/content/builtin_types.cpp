// The one list of the engine's built-in component types. Classes of the content's own
// layers (render, ui) describe themselves; physics and services classes are described here,
// through their setters where they have them, so the owner (the physics world) sees writes.

#include <map>
#include <optional>
#include <string>

#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/walker_controller.h"
#include "platform/render/camera.h"
#include "platform/render/follow_camera.h"
#include "platform/render/highlight.h"
#include "platform/render/hoist.h"
#include "platform/render/hydraulic_joint.h"
#include "platform/render/hydraulic_ram.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/renderer.h"
#include "platform/render/speed_spin.h"
#include "platform/render/track_belt.h"
#include "platform/services/animator.h"
#include "platform/services/audio_source.h"
#include "platform/services/minimap.h"
#include "platform/services/sound_cue.h"
#include "platform/services/waypoint_follower.h"
#include "platform/ui/axis_button.h"
#include "platform/ui/button.h"
#include "platform/ui/button_shortcut.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/menu_focus.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

// A 3-vector each of whose components lies in [low, high] (strictly above low when `open`).
struct BoundedVec3Codec {
    using Value = glm::vec3;
    // Used twice: after "each" in kind(), and alone as the message for one bad component, so the
    // phrase must read well in both places.
    const char* each;  // what every component must be
    float low;
    float high;
    // Affects the lower bound only; high itself is accepted in either case. For a box size, 0 is
    // refused and 20000 passes.
    bool open = false;
    std::string kind() const { return std::string("[x, y, z], each ") + each; }
    // Reading applies no bounds, so a value that code set outside the range is still shown as it
    // is.
    Json read(const glm::vec3& value) const { return Vec3Codec{}.read(value); }
    glm::vec3 decode(const Json& json, const WriteContext& context) const {
        const glm::vec3 v = Vec3Codec{}.decode(json, context);
        // Components are tested in order and the first bad one is reported at its own index: a
        // size of [2, 0, 5] fails at index 1, because 0 equals low and open is set.
        for (int i = 0; i < 3; ++i)
            if (v[i] > high || v[i] < low || (open && v[i] == low))
                context.at(static_cast<std::size_t>(i)).fail(each, json[i]);
        return v;
    }
};

// Sizes must be positive (a box of no or negative size has no inertia, which turns the body's
// motion into NaN), centres within the world.
void describeBoxCollider(TypeBuilder<BoxCollider>& type) {
    // The limits appear twice, as words for the reader and as numbers for the test, so a change to
    // kWorldExtentMeters must be carried into the texts. The centre leaves open false, which makes
    // both ends of its range valid.
    type.field("center", &BoxCollider::center, &BoxCollider::setCenter,
               BoundedVec3Codec{"a number from -10000 to 10000 (metres)", -kWorldExtentMeters,
                                kWorldExtentMeters})
        .field("size", &BoxCollider::size, &BoxCollider::setSize,
               BoundedVec3Codec{"a positive number up to 20000 (metres)", 0.0f,
                                2 * kWorldExtentMeters, true})
        .field("isTrigger", &BoxCollider::isTrigger, &BoxCollider::setTrigger);
}

// Rigidbody.mass: within what the physics holds (see kSmallestMassKg).
struct MassCodec {
    using Value = float;
    // These numbers are written out by hand and must be kept in step with kSmallestMassKg and
    // kLargestMassKg, which do the actual test in decode.
    std::string kind() const { return "a number from 0.001 to 1000000 (kilograms)"; }
    Json read(float value) const { return FloatCodec{}.read(value); }
    float decode(const Json& json, const WriteContext& context) const {
        const float mass = FloatCodec{}.decode(json, context);
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused as well.
        if (!(mass >= kSmallestMassKg && mass <= kLargestMassKg)) context.fail(kind(), json);
        return mass;
    }
};

// Rigidbody.constraints: a list of freeze names; "FreezeAll" stands for all six and reads
// back as the six.
struct ConstraintsCodec {
    using Value = RigidbodyConstraints;
    // Doubles as the message when the value is not a list at all; a bad entry inside the list gets
    // its own message in decode.
    std::string kind() const {
        return "a list of \"FreezePositionX\" ... \"FreezeRotationZ\" or \"FreezeAll\"";
    }
    Json read(RigidbodyConstraints constraints) const {
        // Created as an array up front, so a body with no constraints reads as an empty list and
        // not as null, which decode would refuse.
        Json out = Json::array();
        for (std::string_view name : constraintNames(constraints)) out.push_back(std::string(name));
        return out;
    }
    RigidbodyConstraints decode(const Json& json, const WriteContext& context) const {
        // A single name outside a list is refused too: one freeze is written as a list of one.
        if (!json.is_array()) context.fail(kind(), json);
        // Starting from None means that an empty list clears every freeze, and the result holds
        // only what the list names.
        RigidbodyConstraints constraints = RigidbodyConstraints::None;
        for (std::size_t i = 0; i < json.size(); ++i) {
            // Stays empty both for an entry that is not a string and for a name that is not known,
            // so one test below covers the two cases. The string check has to come first, since
            // get_ref on another JSON type throws an error of its own.
            std::optional<RigidbodyConstraints> freeze;
            if (json[i].is_string())
                freeze = constraintFromName(json[i].get_ref<const std::string&>());
            // Relies on fail not returning, because the next line dereferences freeze without a
            // further check.
            if (!freeze) context.at(i).fail("a freeze name such as \"FreezePositionX\"", json[i]);
            // Names are combined with |, so their order does not matter and a repeated name adds
            // nothing.
            constraints = constraints | *freeze;
        }
        return constraints;
    }
};

void describeRigidbody(TypeBuilder<Rigidbody>& type) {
    // Mass and constraints bring their own codecs because their C++ types alone do not express the
    // limits or the list of names; the other fields use the default for their type.
    type.field("mass", &Rigidbody::mass, &Rigidbody::setMass, MassCodec{})
        .field("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic)
        .field("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .field("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints,
               ConstraintsCodec{})
        .field("friction", &Rigidbody::friction, &Rigidbody::setFriction);
}

// The driver flags are written as members: their setters journal a script's call, which a
// scene preset or a scenario's `set` is not. Scripts' calls go through the operations.
void describeVehicleController(TypeBuilder<VehicleController>& type) {
    // The control flag can be reached in two ways: as a field, which writes the member directly,
    // and as the operation setCanControl, the same setter ChildCounter calls when it takes the
    // roller from the driver.
    type.field("canControl", &VehicleController::canControl)
        .field("engineRunning", &VehicleController::engineRunning)
        .field("acceleration", &VehicleController::acceleration)
        .field("topSpeed", &VehicleController::topSpeed)
        .field("reverseSpeed", &VehicleController::reverseSpeed)
        .field("brake", &VehicleController::brake)
        .field("coastDeceleration", &VehicleController::coastDeceleration)
        .field("turnRadius", &VehicleController::turnRadius)
        .field("maxTurnDegreesPerSecond", &VehicleController::maxTurnDegreesPerSecond)
        .op("setCanControl", &VehicleController::setCanControl)
        .op("setEngineRunning", &VehicleController::setEngineRunning);
}

// Fields only: unlike the vehicle, the walker offers no operations here, and canControl is written
// straight to the member.
void describeWalkerController(TypeBuilder<WalkerController>& type) {
    type.field("canControl", &WalkerController::canControl)
        .field("walkSpeed", &WalkerController::walkSpeed)
        .field("backwardSpeed", &WalkerController::backwardSpeed)
        .field("turnDegreesPerSecond", &WalkerController::turnDegreesPerSecond);
}

// Animator.bools: { "name": true|false, ... }.
struct BoolMapCodec {
    using Value = std::map<std::string, bool>;
    std::string kind() const { return "an object of flags { \"name\": true|false }"; }
    Json read(const Value& bools) const {
        // Made an object up front, so an animator with no flags reads as an empty object and not
        // as null, which decode would refuse.
        Json out = Json::object();
        for (const auto& [name, value] : bools) out[name] = value;
        return out;
    }
    Value decode(const Json& json, const WriteContext& context) const {
        if (!json.is_object()) context.fail(kind(), json);
        // Built from nothing, so the result holds just the flags the JSON names; flags the
        // animator already has are not merged in here.
        Value bools;
        // Each value is decoded in a context that carries its flag's name, so a refused value is
        // reported under that name.
        for (const auto& [name, value] : json.items())
            bools[name] = FlagCodec{}.decode(value, context.at(name));
        return bools;
    }
};

// Flags can be given all at once through bools or one at a time through setBool, the call VanPipe
// makes for "hold" when the worker takes the pipe.
void describeAnimator(TypeBuilder<Animator>& type) {
    type.field("bools", &Animator::bools, BoolMapCodec{})
        .field("states", &Animator::states)
        .field("controller", &Animator::controller)
        .op("setBool", &Animator::setBool)
        .op("setTrigger", &Animator::setTrigger)
        .op("play", &Animator::play);
}

// The clip is declared with asset and not field, as is the marker's icon below; play is the only
// operation.
void describeAudioSource(TypeBuilder<AudioSource>& type) {
    type.asset("clip", &AudioSource::clip).op("play", &AudioSource::play);
}

void describeMinimap(TypeBuilder<Minimap>& type) {
    type.field("target", &Minimap::target);
}

// MapDestroyingItem looks for this component on its own object and throws without it, so a
// collectable item has to be given one in the content.
void describeMinimapMarker(TypeBuilder<MinimapMarker>& type) {
    type.asset("icon", &MinimapMarker::icon);
}

// Starting is an operation and not a flag: enable sends a follower round its path again even if it
// has arrived, which is why snowleft first checks that the follower is off.
void describeWaypointFollower(TypeBuilder<WaypointFollower>& type) {
    type.field("path", &WaypointFollower::path)
        .field("speed", &WaypointFollower::speed)
        .field("faceTravel", &WaypointFollower::faceTravel)
        .op("enable", &WaypointFollower::enable);
}

}  // namespace

// Makes the built-in types known to the registry. A type added without an argument supplies its
// own description, and one added with a function takes it from the functions above. Mission
// scripts such as VanPipe are not added here.
void registerBuiltinTypes(TypeRegistry& types) {
    types.add<Renderer>();
    types.add<Camera>();
    types.add<Canvas>();
    types.add<Text>();
    types.add<Image>();
    types.add<RawImage>();
    types.add<Button>();
    types.add<CanvasGroup>();
    types.add<Layout>();
    types.add<AxisButton>();
    types.add<ButtonShortcut>();
    types.add<FocusPanel>();
    types.add<LockedNotice>();
    types.add<FollowCamera>();
    types.add<ParticleEmitter>();
    types.add<Highlight>();
    types.add<SpeedSpin>();
    types.add<TrackBelt>();
    types.add<HydraulicRam>();
    types.add<Hoist>();
    types.add<HydraulicJoint>();
    // The class comes from the services headers but describes itself, so it needs no function from
    // this file.
    types.add<SoundCue>();
    // From here on each type is paired with its describe function. A field or operation added to
    // one of these classes has to be added to that function as well before content can reach it by
    // name.
    types.add<BoxCollider>(describeBoxCollider);
    types.add<Rigidbody>(describeRigidbody);
    types.add<VehicleController>(describeVehicleController);
    types.add<WalkerController>(describeWalkerController);
    types.add<Animator>(describeAnimator);
    types.add<AudioSource>(describeAudioSource);
    types.add<Minimap>(describeMinimap);
    types.add<MinimapMarker>(describeMinimapMarker);
    types.add<WaypointFollower>(describeWaypointFollower);
}

}  // namespace digsite
