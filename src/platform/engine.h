#pragma once
// The engine: owns the objects of the running scene and runs the frame. One Engine is one
// run of the app; a restart builds a new one.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/call_journal.h"
#include "platform/time/scheduler.h"
#include "platform/time/time.h"
#include "platform/tween/tweener.h"

namespace digsite {

class KeyValueStore;
struct Services;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- the frame ----
    // Runs one whole frame. realDeltaSeconds is the real frame time (fixed in headless runs,
    // the clamped wall clock in windowed runs).
    void runFrame(float realDeltaSeconds);

    // ---- objects ----
    // A new object under parent (or a root). Under a live parent it is live at once.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // A root that takes no part in the scene (no Awake, no searches) until attach(); scene
    // loading builds whole trees this way so references resolve before any hook runs.
    GameObject& createDetached(std::string name);
    void attach(GameObject& detachedRoot);
    // Several roots at once (a whole scene): every tree is indexed before the first hook
    // runs, so an Awake in one root can find objects in the others.
    void attach(const std::vector<GameObject*>& detachedRoots);
    // Takes effect at the end of the frame, with the object's children.
    void destroy(GameObject& object);
    void keepAcrossLoads(GameObject& object);
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }

    // Watched objects whose world pose changed since the last call (see
    // GameObject::watchTransform), each once; destroyed ones are left out.
    std::vector<GameObject*> takeMovedObjects();

    // ---- searches: active objects only ----
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    GameObject* findWithTagFirst(std::string_view tag) const;
    GameObject* findByName(std::string_view name) const;
    // "Root/Child/Grandchild", inactive objects included; first match among equal names.
    GameObject* findPath(std::string_view path) const;

    // ---- guarded calls into scripts ----
    // Runs f; any error ends it and becomes one "ERROR" log line naming the component, its
    // object's path, the hook and the message. Returns false on error.
    template <class F>
    bool guarded(const Component* component, std::string_view hook, F&& f) noexcept;
    void reportError(const Component* component, std::string_view hook, std::string_view message);

    // ---- parts ----
    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }
    Tweener& tweens() { return tweens_; }
    SceneManager& scenes() { return scenes_; }
    CallJournal& journal() { return journal_; }
    Services& services();
    void setServices(std::unique_ptr<Services> services);
    KeyValueStore& store();
    void setStore(KeyValueStore* store) { store_ = store; }
    PhysicsSystem* physics() { return physics_.get(); }
    void setPhysics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }

    // Scales game time from the next frame on: at 0 no fixed step runs and game-time waits and
    // tweens stand still, while real-time waits go on (a paused game's menus). Below 0 counts
    // as 0.
    void setTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }

    // The last phase of a fixed step, after the physics step: the step's buffered trigger
    // exits, then enters, each to both sides (trigger_events.h). runFrame calls it; a tool
    // that steps the physics world itself calls it after each step.
    void deliverTriggerEvents();

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    // Frame phases, in order (each fixed step: FixedUpdate, the physics step, then
    // deliverTriggerEvents).
    void runStarts();
    void runFixedSteps();
    void runUpdates();
    void runLateUpdates();
    void destroyMarked();

    void registerObject(GameObject& object);
    void unregisterObject(GameObject& object);
    void indexTag(GameObject& object, bool add);
    void indexName(GameObject& object, bool add);
    void refreshActivation(GameObject& object);
    void activateComponent(Component& component);
    void deactivateComponent(Component& component, bool objectDeactivated);
    void componentAdded(Component& component);
    void destroyNow(GameObject& object);
    void compactLive();
    // One per-frame hook over the live components that have it, in activation order.
    struct HookWalk {
        std::vector<std::uint32_t> slots;  // indices into live_
        std::uint64_t version = ~std::uint64_t(0);
    };
    void runHook(HookWalk& walk, std::uint8_t emptyFlag, std::string_view hook,
                 void (Component::*call)());
    void addRoot(GameObject& object);
    void removeRoot(GameObject& object);

    Log log_;
    Time time_;
    Input input_;
    CallJournal journal_;
    Scheduler scheduler_;
    Tweener tweens_;
    SceneManager scenes_;
    std::unique_ptr<Services> services_;
    KeyValueStore* store_ = nullptr;
    std::unique_ptr<KeyValueStore> ownStore_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::vector<TriggerEvent> triggerEvents_;  // the step's, while they are delivered

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> detachedRoots_;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    // Objects in creation order. Removal leaves a hole (the object keeps its slot number) and
    // the bucket is compacted once holes outnumber objects, so tearing down a big scene stays
    // linear while searches keep their order.
    struct Bucket {
        std::vector<GameObject*> items;
        std::size_t holes = 0;
    };
    using Index = std::unordered_map<std::string, Bucket, Hash, std::equal_to<>>;
    static void indexAdd(Index& index, const std::string& key, GameObject& object,
                         std::size_t& slot);
    static void indexRemove(Index& index, const std::string& key, std::size_t slot, bool slotIsTag);
    Index byTag_;
    Index byName_;

    // Live components (enabled on an active object), in activation order. Removal leaves a
    // hole that compactLive() closes between phases, so walks never shift under a script.
    std::vector<Component*> live_;
    std::size_t liveHoles_ = 0;
    // Bumped whenever live_ changes or a component turns out to lack a hook: the walks below
    // are made again from live_ only then, so a frame visits only components with the hook
    // (the town's colliders and renderers have none).
    std::uint64_t liveVersion_ = 0;
    HookWalk fixedWalk_, updateWalk_, lateWalk_;
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<GameObject>> moved_;
    double fixedOwed_ = 0.0;
};

template <class F>
bool Engine::guarded(const Component* component, std::string_view hook, F&& f) noexcept {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        reportError(component, hook, e.what());
    } catch (...) {
        reportError(component, hook, "unknown error");
    }
    return false;
}

}  // namespace digsite
