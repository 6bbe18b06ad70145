#pragma once
// A scene object: name, tag, active flag, a transform (local pose plus parent and ordered
// children) and the components it carries. Objects are created and destroyed through the
// Engine, which owns them; scripts reach them through Ref<GameObject>.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/handle.h"

namespace digsite {

class Component;
class Engine;

class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    Handle<GameObject> handle() const { return *this; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Own flag (activeSelf) and the flag of the object and all its ancestors.
    bool isActive() const { return activeSelf_; }
    bool isActiveInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // ---- transform: local ----
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    glm::vec3 localEulerAngles() const;
    void setLocalPosition(const glm::vec3& position);
    void setLocalRotation(const glm::quat& rotation);
    void setLocalEulerAngles(const glm::vec3& degrees);
    void setLocalScale(const glm::vec3& scale);

    // ---- transform: world ----
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    // Product of the scales up the hierarchy, ignoring skew from rotated parents.
    glm::vec3 lossyScale() const;
    const glm::mat4& localToWorld() const;
    void setPosition(const glm::vec3& position);
    void setRotation(const glm::quat& rotation);
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // ---- hierarchy ----
    GameObject* parent() const { return parent_; }
    GameObject* root();
    // Re-parenting keeps the world pose unless keepWorldPose is false. nullptr makes a root.
    void setParent(GameObject* parent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // nullptr when out of range (the caller's Ref then reads as missing).
    GameObject* child(int index) const;
    // A direct child by name, or a "a/b/c" path below this object; first match wins.
    GameObject* find(std::string_view path) const;
    const std::vector<GameObject*>& children() const { return children_; }
    int siblingIndex() const;
    bool isDescendantOf(const GameObject* ancestor) const;
    // Names from the root down joined by "/".
    std::string path() const;

    // ---- components ----
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    // The component T on this object; throws naming the object and the type when it has none,
    // which the guarded call turns into one ERROR line ("Game/Gate carries no Animator").
    template <class T>
    T& requireComponent() const;
    Component& addComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Watchers (the physics world, for objects with colliders) hear of every change of this
    // object's world pose through Engine::takeMovedObjects, so they never scan still objects.
    void watchTransform() { ++watchers_; }
    void unwatchTransform() {
        if (watchers_ > 0) --watchers_;
    }

    // Marked objects survive scene loads (roots only, like the rest of the hierarchy).
    bool keepsAcrossLoads() const { return keepAcrossLoads_; }
    bool isDestroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Component;
    void markWorldDirty();
    void updateWorld() const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepAcrossLoads_ = false;
    bool destroyPending_ = false;
    bool inEngine_ = false;  // registered in the engine's indices

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;

    std::uint32_t watchers_ = 0;
    bool moveQueued_ = false;  // in the engine's list of moved objects
    mutable bool worldDirty_ = true;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};

    std::vector<std::unique_ptr<Component>> components_;
    std::size_t ownerIndex_ = 0;  // position in the engine's list of objects
    std::size_t tagSlot_ = 0;     // positions in the engine's tag and name buckets
    std::size_t nameSlot_ = 0;
};

}  // namespace digsite

#include "platform/scene/component.h"

namespace digsite {

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    addComponent(std::unique_ptr<Component>(std::move(component)));
    return ref;
}

template <class T>
T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T& GameObject::requireComponent() const {
    if (T* component = getComponent<T>()) return *component;
    throw std::runtime_error(path() + " carries no " + std::string(T::kTypeName));
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (GameObject* c : children_)
        if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace digsite
