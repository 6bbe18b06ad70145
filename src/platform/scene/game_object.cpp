/*
 * Holds an object's transform, its place in the hierarchy and its components. Local position,
 * rotation and scale are the stored truth; world values are a cache that every local setter marks
 * dirty and every world getter refreshes on demand through updateWorld. World setters convert into
 * the parent's space and then use the local setters, so they follow the same path. Changes of
 * name, tag, activity, root status or components are also reported to the engine, which keeps its
 * own records of them.
 */
#include "platform/scene/game_object.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"
#include "platform/scene/euler.h"

namespace digsite {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {}

// Components go first: their destructors may still look at the object.
GameObject::~GameObject() {
    components_.clear();
}

void GameObject::setName(std::string name) {
    // The index entry has to come out while the old name is still set, and go back in under the
    // new one; renaming first would leave the engine looking for the wrong key. setTag keeps the
    // same order.
    if (inEngine_) engine_->indexName(*this, false);
    name_ = std::move(name);
    if (inEngine_) engine_->indexName(*this, true);
}

void GameObject::setTag(std::string tag) {
    if (inEngine_) engine_->indexTag(*this, false);
    tag_ = std::move(tag);
    if (inEngine_) engine_->indexTag(*this, true);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->refreshActivation(*this);
}

// ---- transform ----

glm::vec3 GameObject::localEulerAngles() const {
    return eulerFromQuat(localRotation_);
}

void GameObject::setLocalPosition(const glm::vec3& position) {
    localPosition_ = position;
    markWorldDirty();
}

void GameObject::setLocalRotation(const glm::quat& rotation) {
    // Most rotations handed in are unit already (a tween's turn, a body's pose): within a few
    // float steps of one in square length, dividing by the length would change nothing but
    // their last bits, at the cost of a square root and a division every set.
    const float squared = glm::dot(rotation, rotation);
    localRotation_ = std::fabs(squared - 1.0f) <= 4e-7f ? rotation : glm::normalize(rotation);
    markWorldDirty();
}

void GameObject::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(quatFromEuler(degrees));
}

void GameObject::setLocalScale(const glm::vec3& scale) {
    localScale_ = scale;
    markWorldDirty();
}

// A dirty object's descendants are always dirty too, so the walk stops at the first one.
//
// A watched object is always either clean or queued as moved (its watcher reads it clean
// when it starts watching and when it takes the queue), so queueing on the clean-to-dirty
// step alone reports every move.
void GameObject::markWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    if (watchers_ > 0 && !moveQueued_) {
        moveQueued_ = true;
        engine_->moved_.push_back(handle());
    }
    for (GameObject* c : children_) c->markWorldDirty();
}

// Refreshes the cached world values, ancestors first, so a clean object always has clean
// ancestors. Together with the downward walk in markWorldDirty this lets one flag test decide
// whether the cache holds. Several setter calls in a row cost one rebuild at the next read.
void GameObject::updateWorld() const {
    if (!worldDirty_) return;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        parent_->updateWorld();
        world_ = parent_->world_ * local;
        // Normalized at each level so that rounding does not build up down a deep chain.
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

const glm::mat4& GameObject::localToWorld() const {
    updateWorld();
    return world_;
}

glm::vec3 GameObject::position() const {
    return glm::vec3(localToWorld()[3]);
}

glm::quat GameObject::rotation() const {
    updateWorld();
    return worldRotation_;
}

glm::vec3 GameObject::eulerAngles() const {
    return eulerFromQuat(rotation());
}

// The product of the scales up the chain, axis by axis, taking no account of rotations between
// levels: a child scaled (1, 3, 1) under a parent scaled (2, 1, 1) gives (2, 3, 1).
glm::vec3 GameObject::lossyScale() const {
    updateWorld();
    return worldScale_;
}

glm::vec3 GameObject::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

void GameObject::setPosition(const glm::vec3& position) {
    if (parent_)
        setLocalPosition(
            glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(position, 1.0f)));
    else
        setLocalPosition(position);
}

// Takes the parent's turn off the left: under a parent turned 90 degrees about y, a world turn of
// 120 about y is stored as a local 30.
void GameObject::setRotation(const glm::quat& rotation) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

void GameObject::setEulerAngles(const glm::vec3& degrees) {
    setRotation(quatFromEuler(degrees));
}

// ---- hierarchy ----

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    assert(parent != this && !(parent && parent->isDescendantOf(this)) && "cycle in hierarchy");
    // Repeats the assert's test so that builds without asserts also refuse a cycle, which would
    // make the recursive walks endless.
    if (parent == this || (parent && parent->isDescendantOf(this))) return;

    // The world pose must be read before the links change, since it still depends on the old
    // parent.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        engine_->removeRoot(*this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        engine_->addRoot(*this);
    }
    // These reads left the object clean, yet the new parent may be dirty. Marking the whole
    // subtree keeps the rule that everything below a dirty object is dirty.
    worldDirty_ = false;  // force the subtree walk below
    markWorldDirty();

    // Runs after relinking because each setter converts through the new parent. Without it the
    // local values stay as they are, and the object moves to wherever they put it under that
    // parent.
    if (keepWorldPose) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // A world scale of 2 under a parent scale of 4 becomes a local 0.5. On an axis where the
        // parent's scale is zero, the world value is stored undivided.
        setLocalScale(glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
    }
    // Activity in the hierarchy depends on the ancestors, so a new parent can switch this subtree
    // on or off.
    if (inEngine_) engine_->refreshActivation(*this);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Walks down one name per slash: "Arm/Rod" looks for a child "Arm", then for "Rod" among its
// children. The first sibling with a matching name is taken, with no return to a later namesake if
// the rest of the path fails. An empty path gives null, not the object itself.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* c : at->children_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

// Position among the parent's children, or among the engine's roots for an object without a
// parent; -1 when the list does not hold it.
int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

// ---- components ----

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    // The back pointer is set before the engine hears of the component, because engine() and
    // gameObject() go through it. The returned reference stays good when the list grows, as the
    // list holds pointers.
    component->gameObject_ = this;
    components_.push_back(std::move(component));
    Component& added = *components_.back();
    engine_->componentAdded(added);
    return added;
}

}  // namespace digsite
