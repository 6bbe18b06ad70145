#include "platform/physics/bullet_world.h"

// Two Bullet structures share the work. The dynamics world holds what pushes back: rigid
// bodies (one compound shape per body, made of its solid colliders), static solid colliders
// and the ground. Triggers are not in it at all, so nothing can stand on a trigger, and a
// trigger never costs the solver anything. A trigger grid of our own (trigger_grid.h) holds
// the bounds of every collider, solid or trigger, and keeps the pairs that may become
// trigger events; its filter groups keep static-static and solid-solid pairs out, and a step
// looks only at the cells of what moved, so thousands of static markers cost nothing until
// something moves near them. Each candidate pair is then tested exactly (box_overlap).
// (Bullet's tree broadphase did this job before: its tree-against-tree pass each step cost a
// third of a step with fifty sensors among two thousand markers.)
//
// The alternative, triggers as no-response objects inside the dynamics world with events
// read from contact manifolds, was dropped: manifolds report points within a contact margin
// (touching counts), they describe a compound body as a whole rather than per collider, and
// they would put every marker into the solver's broadphase.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "platform/engine.h"
#include "platform/physics/box_overlap.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_grid.h"

namespace digsite {

namespace {

btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// Trigger broadphase groups. A pair is a candidate only when one side is a trigger and at
// least one side belongs to a body.
enum TriggerGroup : int {
    kStaticSolid = 1,
    kStaticTrigger = 2,
    kBodySolid = 4,
    kBodyTrigger = 8,
};

int triggerGroup(bool onBody, bool trigger) {
    return (onBody ? kBodySolid : kStaticSolid) * (trigger ? 2 : 1);
}

int triggerMask(int group) {
    switch (group) {
        case kStaticSolid:
            return kBodyTrigger;
        case kStaticTrigger:
            return kBodySolid | kBodyTrigger;
        case kBodySolid:
            return kStaticTrigger | kBodyTrigger;
        default:
            return kStaticSolid | kStaticTrigger | kBodySolid | kBodyTrigger;
    }
}

// Bullet keeps a collision margin inside each box; thin boxes get a thinner one so the margin
// never exceeds the box. Degenerate boxes are given a sliver of thickness.
constexpr float kMargin = 0.04f;
constexpr float kThinnest = 1e-3f;
constexpr float kAngularDamping = 0.05f;
constexpr float kStaticFriction = 0.5f;
constexpr float kGroundFriction = 0.8f;
// A collider's pose relative to its body counts as changed beyond this (metres, quaternion
// components); below it is rounding from the body's own move.
constexpr float kPoseTolerance = 1e-5f;
// A contact counts for standing when its normal is within about 45 degrees of up.
constexpr float kFloorCosine = 0.7f;
constexpr float kTouching = 0.02f;

bool finitePose(const glm::vec3& position, const glm::quat& rotation) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(position[i])) return false;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(rotation[i])) return false;
    return true;
}

bool differs(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z}) > kPoseTolerance;
}

bool differs(const glm::quat& a, const glm::quat& b) {
    const float dot = std::fabs(glm::dot(a, b));  // q and -q are one rotation
    return 1.0f - dot > kPoseTolerance * kPoseTolerance;
}

btVector3 linearFactor(RigidbodyConstraints c) {
    using enum RigidbodyConstraints;
    return {hasAll(c, FreezePositionX) ? 0.0f : 1.0f, hasAll(c, FreezePositionY) ? 0.0f : 1.0f,
            hasAll(c, FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 angularFactor(RigidbodyConstraints c) {
    using enum RigidbodyConstraints;
    return {hasAll(c, FreezeRotationX) ? 0.0f : 1.0f, hasAll(c, FreezeRotationY) ? 0.0f : 1.0f,
            hasAll(c, FreezeRotationZ) ? 0.0f : 1.0f};
}

struct BodyRecord;

struct ColliderRecord {
    BoxCollider* collider = nullptr;
    GameObject* object = nullptr;
    std::uint32_t serial = 0;     // registration order: the stable key of event ordering
    std::size_t index = 0;        // position in Impl::colliders
    BodyRecord* owner = nullptr;  // nullptr: static
    bool trigger = false;
    OrientedBox box;                // world space, for the exact test
    glm::vec3 localPosition{0.0f};  // box centre and rotation relative to the owner's pose
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};  // (world pose when static)
    TriggerGrid::Id proxy = TriggerGrid::kNone;       // in the trigger grid
    std::unique_ptr<btBoxShape> shape;                // solids only
    std::unique_ptr<btCollisionObject> fixed;         // static solids only
};

struct BodyRecord {
    Rigidbody* body = nullptr;
    GameObject* object = nullptr;
    std::size_t index = 0;  // position in Impl::bodies
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderRecord*> colliders;
    int solids = 0;
    bool inWorld = false;
    bool dirty = true;             // shape, mass or flags changed: rebuilt before the next step
    bool frozen = false;           // its state stopped being finite: out of the world for good
    glm::vec3 seenPosition{0.0f};  // the object's pose as last carried to or from Bullet
    glm::quat seenRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The object's world matrix the collider's geometry was made from: a moved object whose
// matrix still equals it (moved and moved back) needs nothing.
struct Watch {
    const GameObject* object = nullptr;
    glm::mat4 seen{0.0f};
};

struct Overlap {
    std::uint64_t key = 0;   // lower serial in the high half
    Handle<Collider> first;  // the collider with the lower serial
    Handle<Collider> second;
};

bool byKey(const Overlap& a, const Overlap& b) {
    return a.key < b.key;
}

TriggerGrid::Bounds bounds(const OrientedBox& box) {
    glm::vec3 extent(0.0f);
    for (int j = 0; j < 3; ++j) extent += glm::abs(box.axes[j]) * box.half[j];
    return {box.center - extent, box.center + extent};
}

// Bullet's saveKinematicState for a body outside the world: the velocity of the step's move.
// A sensor that slides without turning (most do) skips the axis-angle of an unchanged basis.
void keepKinematicVelocity(btRigidBody& rigid, btMotionState& motion, float seconds) {
    if (seconds == 0.0f) return;  // as Bullet: no step, no velocity to learn
    btTransform pose;
    motion.getWorldTransform(pose);
    const btTransform& before = rigid.getInterpolationWorldTransform();
    if (pose.getBasis() == before.getBasis()) {
        rigid.setWorldTransform(pose);
        const btVector3 linear = (pose.getOrigin() - before.getOrigin()) / seconds;
        rigid.setLinearVelocity(linear);
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationLinearVelocity(linear);
        rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationWorldTransform(pose);
        return;
    }
    rigid.saveKinematicState(seconds);
}

}  // namespace

struct BulletWorld::Impl {
    Impl(BulletWorld& self, Engine& engine, const BulletWorldSettings& settings);
    ~Impl();

    // ---- the step's phases ----
    void carryScriptMoves();
    void writeBackBodies();
    void findTriggerChanges();

    // ---- bookkeeping ----
    ColliderRecord* record(Collider& c) {
        return c.physicsLink().world == &self ? static_cast<ColliderRecord*>(c.physicsLink().record)
                                              : nullptr;
    }
    BodyRecord* record(const Rigidbody& b) const {
        return b.physicsLink().world == &self ? static_cast<BodyRecord*>(b.physicsLink().record)
                                              : nullptr;
    }
    BodyRecord* ownerOf(const GameObject& object) const;
    void measure(ColliderRecord& r);
    void attach(ColliderRecord& r);
    void detach(ColliderRecord& r);
    void moveTo(ColliderRecord& r, BodyRecord* owner);
    void refresh(ColliderRecord& r);
    void claimColliders(BodyRecord& b);
    void rebuild(BodyRecord& b);
    void followObject(BodyRecord& b);
    bool freezeIfNotFinite(BodyRecord& b, const char* when);
    bool writeBack(BodyRecord& b);
    void forget(std::uint32_t serial);

    BulletWorld& self;
    Engine& engine;
    BulletWorldSettings settings;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase solidBroadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &solidBroadphase, &solver, &configuration};
    TriggerGrid triggers;
    std::unique_ptr<btStaticPlaneShape> groundShape;
    std::unique_ptr<btCollisionObject> ground;

    // Declared after Bullet's parts so they go first.
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<Watch> watches;  // one per collider, at the same index
    // The colliders on each object, so a moved object finds its own without asking every
    // component what it is.
    std::unordered_map<const GameObject*, std::vector<ColliderRecord*>> byObject;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::uint32_t nextSerial = 1;
    std::vector<Overlap> overlaps;     // sorted by key
    std::vector<TriggerEvent> events;  // the last step's, until the engine takes them
};

BulletWorld::Impl::Impl(BulletWorld& s, Engine& e, const BulletWorldSettings& config)
    : self(s), engine(e), settings(config) {
    dynamics.setGravity(toBt(settings.gravity));
    // Only what moved needs new bounds; resting and static objects keep theirs.
    dynamics.setForceUpdateAllAabbs(false);
    if (settings.groundPlane) {
        groundShape =
            std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), settings.groundHeight);
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(groundShape.get());
        ground->setFriction(kGroundFriction);
        dynamics.addCollisionObject(ground.get(), btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
}

BulletWorld::Impl::~Impl() {
    for (auto& r : colliders) {
        detach(*r);
        r->collider->physicsLink() = {};
    }
    for (auto& b : bodies) {
        if (b->inWorld) dynamics.removeRigidBody(b->rigid.get());
        b->body->physicsLink() = {};
    }
    if (ground) dynamics.removeCollisionObject(ground.get());
}

// ---- ownership and geometry ----

// The nearest body at or above the object that is in this world.
BodyRecord* BulletWorld::Impl::ownerOf(const GameObject& object) const {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const auto* body = o->getComponent<Rigidbody>())
            if (BodyRecord* b = record(*body)) return b;
    return nullptr;
}

void BulletWorld::Impl::measure(ColliderRecord& r) {
    const glm::mat4& world = r.object->localToWorld();
    watches[r.index].seen = world;
    const glm::quat rotation = r.object->rotation();
    r.box.center = glm::vec3(world * glm::vec4(r.collider->center, 1.0f));
    r.box.axes = glm::mat3_cast(rotation);
    r.box.half = glm::abs(r.collider->size * r.object->lossyScale()) * 0.5f;
    if (r.owner) {
        const glm::quat inverse = glm::conjugate(r.owner->object->rotation());
        r.localPosition = inverse * (r.box.center - r.owner->object->position());
        r.localRotation = inverse * rotation;
    } else {
        r.localPosition = r.box.center;
        r.localRotation = rotation;
    }
}

void BulletWorld::Impl::attach(ColliderRecord& r) {
    if (!r.trigger) {
        const glm::vec3 half = glm::max(r.box.half, glm::vec3(kThinnest));
        r.shape = std::make_unique<btBoxShape>(toBt(half));
        r.shape->setMargin(std::min(kMargin, 0.5f * std::min({half.x, half.y, half.z})));
        const btTransform pose(toBt(r.localRotation), toBt(r.localPosition));
        if (r.owner) {
            r.owner->compound->addChildShape(pose, r.shape.get());
            ++r.owner->solids;
            r.owner->dirty = true;
        } else {
            r.fixed = std::make_unique<btCollisionObject>();
            r.fixed->setCollisionShape(r.shape.get());
            r.fixed->setWorldTransform(pose);
            r.fixed->setFriction(kStaticFriction);
            dynamics.addCollisionObject(
                r.fixed.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
    }
    const int group = triggerGroup(r.owner != nullptr, r.trigger);
    r.proxy = triggers.add(bounds(r.box), group, triggerMask(group), &r);
}

void BulletWorld::Impl::detach(ColliderRecord& r) {
    if (r.proxy != TriggerGrid::kNone) triggers.remove(r.proxy);
    r.proxy = TriggerGrid::kNone;
    if (r.fixed) dynamics.removeCollisionObject(r.fixed.get());
    r.fixed.reset();
    if (r.shape && r.owner) {
        r.owner->compound->removeChildShape(r.shape.get());
        --r.owner->solids;
        r.owner->dirty = true;
    }
    r.shape.reset();
}

void BulletWorld::Impl::moveTo(ColliderRecord& r, BodyRecord* owner) {
    detach(r);
    if (r.owner) std::erase(r.owner->colliders, &r);
    r.owner = owner;
    if (owner) owner->colliders.push_back(&r);
    measure(r);
    attach(r);
}

// Carries a script's move of the collider's object (or of anything above it) into Bullet.
// The owner is looked up again on every move: re-parenting has no hook of its own, and a
// collider re-parented under a machine starts to move with it.
void BulletWorld::Impl::refresh(ColliderRecord& r) {
    if (r.object->localToWorld() == watches[r.index].seen) return;
    if (BodyRecord* owner = ownerOf(*r.object); owner != r.owner) {
        moveTo(r, owner);
        return;
    }
    const glm::vec3 oldHalf = r.box.half;
    const glm::vec3 oldPosition = r.localPosition;
    const glm::quat oldRotation = r.localRotation;
    measure(r);
    if (r.shape && oldHalf != r.box.half) {  // rescaled: a new box shape
        detach(r);
        attach(r);
        return;
    }
    if (r.shape &&
        (differs(oldPosition, r.localPosition) || differs(oldRotation, r.localRotation))) {
        const btTransform pose(toBt(r.localRotation), toBt(r.localPosition));
        if (r.owner) {
            btCompoundShape& compound = *r.owner->compound;
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                if (compound.getChildShape(i) == r.shape.get())
                    compound.updateChildTransform(i, pose);
            r.owner->rigid->activate(true);
        } else {
            r.fixed->setWorldTransform(pose);
            dynamics.updateSingleAabb(r.fixed.get());
        }
    }
    triggers.move(r.proxy, bounds(r.box));
}

// A body that goes live takes over the colliders below it that have no closer body.
void BulletWorld::Impl::claimColliders(BodyRecord& b) {
    std::vector<GameObject*> stack{b.object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->isActiveInHierarchy()) continue;
        if (o != b.object)
            if (const auto* nested = o->getComponent<Rigidbody>(); nested && record(*nested))
                continue;
        for (const auto& component : o->components())
            if (auto* c = dynamic_cast<Collider*>(component.get()))
                if (ColliderRecord* r = record(*c); r && r->owner != &b) moveTo(*r, &b);
        for (auto child = o->children().rbegin(); child != o->children().rend(); ++child)
            stack.push_back(*child);
    }
}

// Applies everything the component says to the Bullet body. Bullet fixes a body's filter
// and gravity when it is added, so the body leaves the world and comes back.
void BulletWorld::Impl::rebuild(BodyRecord& b) {
    btRigidBody& rigid = *b.rigid;
    const Rigidbody& body = *b.body;
    if (b.inWorld) dynamics.removeRigidBody(&rigid);
    b.compound->recalculateLocalAabb();

    btVector3 inertia(0, 0, 0);
    if (body.isKinematic) {
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setMassProps(0, inertia);
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.forceActivationState(DISABLE_DEACTIVATION);
        rigid.setCcdMotionThreshold(0);
    } else {
        rigid.setCollisionFlags(rigid.getCollisionFlags() &
                                ~btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.solids > 0)
            b.compound->calculateLocalInertia(body.mass, inertia);
        else  // a body of triggers only turns like a unit cube
            inertia = btVector3(1, 1, 1) * (body.mass / 6.0f);
        rigid.setMassProps(body.mass, inertia);
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0);
        // Sweep fast bodies so a machine cannot pass through a wall in one step.
        btVector3 low, high;
        b.compound->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 half = (high - low) * 0.5f;
        const float thinnest = b.solids > 0 ? std::min({half.x(), half.y(), half.z()}) : 0.0f;
        rigid.setCcdMotionThreshold(thinnest);
        rigid.setCcdSweptSphereRadius(0.8f * thinnest);
    }
    rigid.setLinearFactor(linearFactor(body.constraints));
    rigid.setAngularFactor(angularFactor(body.constraints));
    rigid.setFriction(body.friction);
    const int flags = rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    rigid.setFlags(body.useGravity ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
    rigid.updateInertiaTensor();

    rigid.setGravity(body.useGravity ? toBt(settings.gravity) : btVector3(0, 0, 0));
    b.dirty = false;
    // A kinematic body of triggers only meets nothing in the dynamics world: it goes where
    // its object goes and its triggers live in the trigger broadphase. It stays out, and
    // step() keeps its velocity as the world would.
    b.inWorld = !(body.isKinematic && b.solids == 0);
    if (!b.inWorld) return;
    // A body of triggers only still moves (and falls) but touches nothing solid.
    const int group =
        body.isKinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    dynamics.addRigidBody(&rigid, group, b.solids > 0 ? btBroadphaseProxy::AllFilter : 0);
}

// Scripts, tweens and parents move a body's object: a kinematic body follows it (Bullet
// derives its velocity from the move, so it pushes what it meets); a dynamic one is teleported.
void BulletWorld::Impl::followObject(BodyRecord& b) {
    if (b.frozen) return;
    const glm::vec3 position = b.object->position();
    const glm::quat rotation = b.object->rotation();
    // Not carried over: the check before the step freezes the body instead.
    if (!finitePose(position, rotation)) return;
    if (position == b.seenPosition && rotation == b.seenRotation) return;
    b.seenPosition = position;
    b.seenRotation = rotation;
    const btTransform pose(toBt(rotation), toBt(position));
    b.motion->setWorldTransform(pose);
    if (b.body->isKinematic) return;
    b.rigid->setWorldTransform(pose);
    b.rigid->setInterpolationWorldTransform(pose);
    b.rigid->activate(true);
}

// A body whose pose or motion is no longer a number (a script's NaN or infinite velocity or
// move, an impulse that overflowed) would carry it to every body it touches in the next step
// and to its object. It leaves the world where it last was, at rest, with one ERROR; its
// object keeps the last finite pose.
bool BulletWorld::Impl::freezeIfNotFinite(BodyRecord& b, const char* when) {
    if (b.frozen) return true;
    // A kinematic body of triggers only is out of the world but still goes where its object
    // goes, so it is checked all the same.
    if (!b.inWorld && !b.body->isKinematic) return false;
    const btRigidBody& rigid = *b.rigid;
    const btTransform& pose = rigid.getWorldTransform();
    const auto finite = [](const btVector3& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    };
    if (finitePose(toGlm(pose.getOrigin()), toGlm(pose.getRotation())) &&
        finite(rigid.getLinearVelocity()) && finite(rigid.getAngularVelocity()) &&
        finitePose(b.object->position(), b.object->rotation()))
        return false;
    engine.log().error("physics: the body of " + b.object->path() + " is no longer finite " + when +
                       "; frozen where it last was");
    if (b.inWorld) dynamics.removeRigidBody(b.rigid.get());
    const btTransform last(toBt(b.seenRotation), toBt(b.seenPosition));
    b.rigid->setWorldTransform(last);
    b.rigid->setInterpolationWorldTransform(last);
    b.motion->setWorldTransform(last);
    b.rigid->setLinearVelocity(btVector3(0, 0, 0));
    b.rigid->setAngularVelocity(btVector3(0, 0, 0));
    b.object->setPosition(b.seenPosition);
    b.object->setRotation(b.seenRotation);
    b.inWorld = false;
    b.frozen = true;
    return true;
}

bool BulletWorld::Impl::writeBack(BodyRecord& b) {
    const btRigidBody& rigid = *b.rigid;
    if (b.body->isKinematic || !rigid.isActive()) return false;
    if (freezeIfNotFinite(b, "after the step")) return false;
    const btTransform& pose = rigid.getWorldTransform();
    const glm::vec3 position = toGlm(pose.getOrigin());
    const glm::quat rotation = toGlm(pose.getRotation());
    if (position == b.seenPosition && rotation == b.seenRotation) return false;
    b.object->setPosition(position);
    b.object->setRotation(rotation);
    // What the object reads back (through its parents' transforms), so the next step does
    // not take the rounding for a teleport.
    b.seenPosition = b.object->position();
    b.seenRotation = b.object->rotation();
    return true;
}

void BulletWorld::Impl::forget(std::uint32_t serial) {
    std::erase_if(overlaps, [serial](const Overlap& o) {
        return std::uint32_t(o.key >> 32) == serial || std::uint32_t(o.key) == serial;
    });
}

// ---- the step ----

void BulletWorld::Impl::carryScriptMoves() {
    for (auto& b : bodies) followObject(*b);
    // Only objects that moved since the last step: still colliders cost nothing.
    for (GameObject* object : engine.takeMovedObjects())
        if (auto it = byObject.find(object); it != byObject.end())
            for (ColliderRecord* r : it->second) refresh(*r);
    for (auto& b : bodies) {
        if (b->frozen) continue;
        if (b->dirty) rebuild(*b);
        freezeIfNotFinite(*b, "before the step");
    }
}

void BulletWorld::Impl::writeBackBodies() {
    for (auto& b : bodies)
        if (writeBack(*b))
            for (ColliderRecord* r : b->colliders) refresh(*r);
}

// Exits first, then enters; each in key order.
void BulletWorld::Impl::findTriggerChanges() {
    std::vector<Overlap> now;
    triggers.forEachPair([&now](void* first, void* second) {
        auto* a = static_cast<ColliderRecord*>(first);
        auto* b = static_cast<ColliderRecord*>(second);
        // Groups keep most non-events out; ownership can change after a pair was made.
        if (!(a->trigger || b->trigger) || a->owner == b->owner) return;
        if (!digsite::overlaps(a->box, b->box)) return;
        if (a->serial > b->serial) std::swap(a, b);
        now.push_back({(std::uint64_t(a->serial) << 32) | b->serial, handleOf(*a->collider),
                       handleOf(*b->collider)});
    });
    std::sort(now.begin(), now.end(), byKey);

    std::vector<Overlap> changes;
    std::set_difference(overlaps.begin(), overlaps.end(), now.begin(), now.end(),
                        std::back_inserter(changes), byKey);
    const std::size_t exitCount = changes.size();
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(changes), byKey);
    overlaps.swap(now);
    events.clear();
    events.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i)
        events.push_back({i < exitCount ? TriggerEvent::Kind::Exit : TriggerEvent::Kind::Enter,
                          changes[i].first, changes[i].second});
}

// ---- BulletWorld ----

BulletWorld::BulletWorld(Engine& engine) : BulletWorld(engine, BulletWorldSettings{}) {}

BulletWorld::BulletWorld(Engine& engine, const BulletWorldSettings& settings)
    : impl_(std::make_unique<Impl>(*this, engine, settings)) {
    // Whatever is already live joins now: bodies first, so colliders find their owners.
    std::vector<Rigidbody*> liveBodies;
    std::vector<Collider*> liveColliders;
    std::vector<GameObject*> stack(engine.roots().rbegin(), engine.roots().rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->isActiveInHierarchy()) continue;
        for (const auto& component : o->components()) {
            if (!component->isEnabled()) continue;
            if (auto* body = dynamic_cast<Rigidbody*>(component.get())) liveBodies.push_back(body);
            if (auto* collider = dynamic_cast<Collider*>(component.get()))
                liveColliders.push_back(collider);
        }
        for (auto child = o->children().rbegin(); child != o->children().rend(); ++child)
            stack.push_back(*child);
    }
    for (Rigidbody* body : liveBodies) {
        if (PhysicsSystem* other = body->physicsLink().world) other->removeBody(*body);
        addBody(*body);
    }
    for (Collider* collider : liveColliders) {
        if (PhysicsSystem* other = collider->physicsLink().world) other->removeCollider(*collider);
        addCollider(*collider);
    }
}

BulletWorld::~BulletWorld() = default;

void BulletWorld::step(float seconds) {
    impl_->carryScriptMoves();
    impl_->dynamics.stepSimulation(seconds, 0, seconds);  // exactly one step of this length
    // What the world does for its kinematic bodies: the velocity from the step's move.
    for (auto& b : impl_->bodies)
        if (!b->inWorld && !b->frozen && b->body->isKinematic)
            keepKinematicVelocity(*b->rigid, *b->motion, seconds);
    impl_->writeBackBodies();
    impl_->findTriggerChanges();
}

void BulletWorld::takeTriggerEvents(std::vector<TriggerEvent>& out) {
    out.clear();
    out.swap(impl_->events);
}

bool BulletWorld::isRegistered(Collider& collider) const {
    return impl_->record(collider) != nullptr;
}

void BulletWorld::addCollider(Collider& collider) {
    auto* box = dynamic_cast<BoxCollider*>(&collider);
    if (!box || collider.physicsLink().world) return;
    Impl& w = *impl_;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = box;
    r->object = &collider.gameObject();
    r->serial = w.nextSerial++;
    r->index = w.colliders.size();
    r->trigger = collider.isTrigger;
    r->owner = w.ownerOf(*r->object);
    if (r->owner) r->owner->colliders.push_back(r.get());
    w.watches.push_back({r->object, glm::mat4(0.0f)});
    w.byObject[r->object].push_back(r.get());
    r->object->watchTransform();
    w.measure(*r);
    w.attach(*r);
    collider.physicsLink() = {this, r.get()};
    w.colliders.push_back(std::move(r));
}

void BulletWorld::removeCollider(Collider& collider) {
    Impl& w = *impl_;
    ColliderRecord* r = w.record(collider);
    if (!r) return;
    w.detach(*r);
    r->object->unwatchTransform();
    if (r->owner) std::erase(r->owner->colliders, r);
    w.forget(r->serial);
    if (auto it = w.byObject.find(r->object); it != w.byObject.end()) {
        std::erase(it->second, r);
        if (it->second.empty()) w.byObject.erase(it);
    }
    collider.physicsLink() = {};
    const std::size_t index = r->index;
    if (index + 1 != w.colliders.size()) {
        w.colliders[index] = std::move(w.colliders.back());
        w.colliders[index]->index = index;
        w.watches[index] = w.watches.back();
    }
    w.colliders.pop_back();
    w.watches.pop_back();
}

void BulletWorld::updateCollider(Collider& collider) {
    Impl& w = *impl_;
    ColliderRecord* r = w.record(collider);
    if (!r) return;
    if (collider.isTrigger != r->trigger) {
        // Solid and trigger live in different places: leave and join again, as a new collider.
        removeCollider(collider);
        addCollider(collider);
        return;
    }
    w.detach(*r);
    w.measure(*r);
    w.attach(*r);
}

void BulletWorld::addBody(Rigidbody& body) {
    if (body.physicsLink().world) return;
    Impl& w = *impl_;
    auto b = std::make_unique<BodyRecord>();
    b->body = &body;
    b->object = &body.gameObject();
    b->index = w.bodies.size();
    b->seenPosition = b->object->position();
    b->seenRotation = b->object->rotation();
    const btTransform pose(toBt(b->seenRotation), toBt(b->seenPosition));
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    b->motion = std::make_unique<btDefaultMotionState>(pose);
    btRigidBody::btRigidBodyConstructionInfo info(body.mass, b->motion.get(), b->compound.get());
    info.m_angularDamping = kAngularDamping;
    b->rigid = std::make_unique<btRigidBody>(info);
    body.physicsLink() = {this, b.get()};
    BodyRecord& added = *b;
    w.bodies.push_back(std::move(b));
    w.claimColliders(added);
}

void BulletWorld::removeBody(Rigidbody& body) {
    Impl& w = *impl_;
    BodyRecord* b = w.record(body);
    if (!b) return;
    body.physicsLink() = {};  // so its colliders look past it for their new owner
    const std::vector<ColliderRecord*> orphans = b->colliders;
    for (ColliderRecord* r : orphans) w.moveTo(*r, w.ownerOf(*r->object));
    if (b->inWorld) w.dynamics.removeRigidBody(b->rigid.get());
    const std::size_t index = b->index;
    if (index + 1 != w.bodies.size()) {
        w.bodies[index] = std::move(w.bodies.back());
        w.bodies[index]->index = index;
    }
    w.bodies.pop_back();
}

void BulletWorld::updateBody(Rigidbody& body) {
    if (BodyRecord* b = impl_->record(body)) b->dirty = true;
}

glm::vec3 BulletWorld::velocity(const Rigidbody& body) const {
    const BodyRecord* b = impl_->record(body);
    return b ? toGlm(b->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void BulletWorld::setVelocity(Rigidbody& body, const glm::vec3& velocity) {
    BodyRecord* b = impl_->record(body);
    if (!b || body.isKinematic) return;
    b->rigid->setLinearVelocity(toBt(velocity) * linearFactor(body.constraints));
    if (velocity != glm::vec3(0.0f)) b->rigid->activate(true);
}

glm::vec3 BulletWorld::angularVelocity(const Rigidbody& body) const {
    const BodyRecord* b = impl_->record(body);
    return b ? toGlm(b->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void BulletWorld::setAngularVelocity(Rigidbody& body, const glm::vec3& radiansPerSecond) {
    BodyRecord* b = impl_->record(body);
    if (!b || body.isKinematic) return;
    b->rigid->setAngularVelocity(toBt(radiansPerSecond) * angularFactor(body.constraints));
    if (radiansPerSecond != glm::vec3(0.0f)) b->rigid->activate(true);
}

bool BulletWorld::isGrounded(const Rigidbody& body) const {
    const BodyRecord* b = impl_->record(body);
    if (!b || !b->inWorld) return false;
    const btCollisionObject* me = b->rigid.get();
    btCollisionDispatcher& dispatcher = impl_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const bool first = m->getBody0() == me;
        if (!first && m->getBody1() != me) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > kTouching) continue;
            // The normal points from the second body towards the first.
            const float up = first ? p.m_normalWorldOnB.y() : -p.m_normalWorldOnB.y();
            if (up > kFloorCosine) return true;
        }
    }
    return false;
}

std::size_t BulletWorld::overlapCount() const {
    return impl_->overlaps.size();
}
std::size_t BulletWorld::colliderCount() const {
    return impl_->colliders.size();
}

}  // namespace digsite
