/*
 * Stores a rigid body's settings and routes its motion to the physics world, and maps freeze flags
 * to content names and back. link_.world decides where calls go: while it is set, setters notify
 * the world and velocities live there; while it is null, velocities wait in the body's own fields
 * until OnEnable hands them over.
 */
#include "platform/physics/rigidbody.h"

#include <array>
#include <cmath>

#include "platform/engine.h"
#include "platform/log/format.h"
#include "platform/physics/physics_system.h"

namespace digsite {

namespace {

struct NamedFreeze {
    std::string_view name;
    RigidbodyConstraints flag;
};

// Table order is the order in which constraintNames lists its results.
constexpr std::array<NamedFreeze, 6> kFreezes{{
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
}};

}  // namespace

// Combined flags come out as their single freezes: a value of 5 (bits 0 and 2) gives
// FreezePositionX and FreezePositionZ, and None gives an empty list.
std::vector<std::string_view> constraintNames(RigidbodyConstraints constraints) {
    std::vector<std::string_view> names;
    for (const NamedFreeze& f : kFreezes)
        if (hasAll(constraints, f.flag)) names.push_back(f.name);
    return names;
}

// FreezeAll is the one combined name accepted; "FreezePosition" yields nullopt. Matching is exact,
// including case.
std::optional<RigidbodyConstraints> constraintFromName(std::string_view name) {
    if (name == "FreezeAll") return RigidbodyConstraints::FreezeAll;
    for (const NamedFreeze& f : kFreezes)
        if (f.name == name) return f.flag;
    return std::nullopt;
}

Rigidbody::~Rigidbody() {
    if (link_.world) link_.world->removeBody(*this);
}

void Rigidbody::setMass(float kilograms) {
    // Negating the in-range test lets NaN in here, since it fails both comparisons. It also fails
    // the test below and so gets the smallest mass; 2e6 becomes 1e6.
    if (!(kilograms >= kSmallestMassKg && kilograms <= kLargestMassKg)) {
        const float kept = kilograms > kLargestMassKg ? kLargestMassKg : kSmallestMassKg;
        engine().log().warning(
            "Rigidbody on " + gameObject().path() + ": mass " + formatNumber(kilograms) +
            " is outside " + formatNumber(kSmallestMassKg) + " to " +
            std::to_string(static_cast<long>(kLargestMassKg)) + " kg; using " + formatNumber(kept));
        kilograms = kept;
    }
    // Compared after clamping, so a refused value can still warn yet leave the world untouched
    // when the mass already sits at that limit.
    if (mass == kilograms) return;
    mass = kilograms;
    changed();
}

void Rigidbody::setKinematic(bool kinematic) {
    if (isKinematic == kinematic) return;
    isKinematic = kinematic;
    changed();
}

void Rigidbody::setUseGravity(bool gravity) {
    if (useGravity == gravity) return;
    useGravity = gravity;
    changed();
}

void Rigidbody::setConstraints(RigidbodyConstraints value) {
    if (constraints == value) return;
    constraints = value;
    changed();
}

void Rigidbody::setFriction(float value) {
    if (friction == value) return;
    friction = value;
    changed();
}

glm::vec3 Rigidbody::velocity() const {
    return link_.world ? link_.world->velocity(*this) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& metersPerSecond) {
    if (link_.world)
        link_.world->setVelocity(*this, metersPerSecond);
    else
        velocity_ = metersPerSecond;
}

glm::vec3 Rigidbody::angularVelocity() const {
    return link_.world ? link_.world->angularVelocity(*this) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& radiansPerSecond) {
    if (link_.world)
        link_.world->setAngularVelocity(*this, radiansPerSecond);
    else
        angularVelocity_ = radiansPerSecond;
}

bool Rigidbody::isGrounded() const {
    return link_.world && link_.world->isGrounded(*this);
}

// The mass is checked before addBody because the loader fills the field without going through
// setMass. With no physics installed, the early return keeps the stored velocities.
void Rigidbody::OnEnable() {
    if (!(mass >= kSmallestMassKg && mass <= kLargestMassKg)) setMass(mass);  // written directly
    PhysicsSystem* world = engine().physics();
    if (!world || link_.world) return;
    world->addBody(*this);
    // Velocities can only be given to a registered body, so this follows addBody.
    if (velocity_ != glm::vec3(0.0f)) world->setVelocity(*this, velocity_);
    if (angularVelocity_ != glm::vec3(0.0f)) world->setAngularVelocity(*this, angularVelocity_);
    // Cleared once handed over, so the same starting velocity isn't applied again at the next
    // enable.
    velocity_ = angularVelocity_ = glm::vec3(0.0f);
}

// A body that leaves the world leaves its motion behind: re-activated, it starts at rest.
void Rigidbody::OnDisable() {
    if (link_.world) link_.world->removeBody(*this);
}

void Rigidbody::changed() {
    if (link_.world) link_.world->updateBody(*this);
}

}  // namespace digsite
