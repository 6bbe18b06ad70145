/*
 * Owns the game objects and drives them frame by frame. Objects enter through createObject or
 * attach, which put them in the tag and name indexes and then activate them; an activated, enabled
 * component joins live_, and runHook walks that list for each update hook. Since hooks can change
 * the world while a list is being walked, leaving live_ or an index leaves a null hole, queues are
 * swapped out before use, and handles are checked again after hooks have run. Destruction is
 * queued during the frame and carried out near its end, before a pending scene load.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/physics/collider.h"
#include "platform/physics/trigger_events.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace digsite {

Engine::Engine()
    : scheduler_(*this),
      tweens_(*this),
      scenes_(*this),
      services_(std::make_unique<Services>()),
      ownStore_(std::make_unique<MemoryKeyValueStore>()) {
    // Points at the in-memory store that ownStore_ owns, so store() has something to return from
    // the start.
    store_ = ownStore_.get();
}

Engine::~Engine() {
    // Scripts may look at other objects from OnDestroy: tear down hooks first, memory after.
    for (GameObject* root : std::vector<GameObject*>(roots_)) destroyNow(*root);
    // Both loops walk a copy, because destroyNow takes each root out of the list it came from.
    for (GameObject* root : std::vector<GameObject*>(detachedRoots_)) destroyNow(*root);
}

Services& Engine::services() {
    return *services_;
}
// The previous services are destroyed here, so references obtained earlier from services() must
// not be used afterwards.
void Engine::setServices(std::unique_ptr<Services> services) {
    services_ = std::move(services);
}
KeyValueStore& Engine::store() {
    return *store_;
}

// ---- the frame ----

void Engine::runFrame(float realDeltaSeconds) {
    time_.unscaledDeltaTime = realDeltaSeconds;
    // Scaled and real time part here: a 0.02 s frame at timeScale 0.5 advances time by 0.01 and
    // realtimeSinceStartup by 0.02. At timeScale 0 game time stands still while frames keep
    // counting.
    time_.deltaTime = realDeltaSeconds * time_.timeScale;
    time_.realtimeSinceStartup += realDeltaSeconds;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    // Starts come first because runHook skips components that have not started. One that goes live
    // later in the frame gets its Start, and its first updates, next frame.
    runStarts();
    runFixedSteps();
    runUpdates();
    scheduler_.runDue();
    tweens_.advance(time_.deltaTime);
    // Runs after the scheduler and the tweens, so LateUpdate sees what they changed this frame.
    runLateUpdates();
    // Destroy last: scripts may still read a destroyed object this frame. The scene load
    // comes after, so it sees the frame's destructions done.
    destroyMarked();
    scenes_.applyPending();
}

void Engine::runStarts() {
    // A Start may activate more objects; their Start runs in this same step.
    while (!startQueue_.empty()) {
        std::vector<Handle<Component>> batch;
        // Swapped out so that a Start can add to startQueue_ without disturbing the loop over
        // batch; the outer loop then picks up the additions.
        batch.swap(startQueue_);
        for (Handle<Component> h : batch) {
            auto* c = h.get();
            if (!c) continue;
            // Cleared before the checks below, otherwise a component skipped here could not be
            // queued again by activateComponent.
            c->startPending_ = false;
            if (!c->live_ || c->started_)
                continue;  // not live now: queued again on its next enable
            // Set before the call, so a Start that disables and re-enables its own component does
            // not queue a second Start.
            c->started_ = true;
            guarded(c, "Start", [c] { c->Start(); });
        }
    }
}

void Engine::runFixedSteps() {
    if (time_.timeScale <= 0.0f) return;
    // Time that does not fill a step is carried over: with a step of 0.02, a frame of 0.05 runs
    // two steps and leaves 0.01 for the next frame.
    fixedOwed_ += time_.deltaTime;
    const float dt = time_.fixedDeltaTime;
    const float frameDelta = time_.deltaTime;
    // A frame of exactly one fixed step must run exactly one, whatever the rounding.
    while (fixedOwed_ + 1e-6 >= dt) {
        fixedOwed_ -= dt;
        time_.fixedTime += dt;
        // During the steps deltaTime is the step length, so FixedUpdate can read the same field as
        // Update. The frame's own value is put back after the loop.
        time_.deltaTime = dt;
        runHook(fixedWalk_, Component::kNoFixedUpdate, "FixedUpdate", &Component::FixedUpdate);
        if (physics_) {
            // Physics steps after FixedUpdate, so it works with what the hooks have just set, and
            // its trigger events are delivered before the next step begins.
            physics_->step(dt);
            deliverTriggerEvents();
        }
    }
    time_.deltaTime = frameDelta;
}

void Engine::deliverTriggerEvents() {
    if (!physics_) return;
    // Into a buffer of the engine's own: hooks may change the world (enable, disable, move
    // colliders) while the events are delivered.
    physics_->takeTriggerEvents(triggerEvents_);
    for (const TriggerEvent& event : triggerEvents_) {
        Collider* first = event.first.get();
        Collider* second = event.second.get();
        // Checked for each event, because the hooks of an earlier event in this loop may have
        // destroyed a collider or taken it out of physics. Such events are dropped, exits
        // included.
        if (!first || !second || !physics_->isRegistered(*first) ||
            !physics_->isRegistered(*second))
            continue;
        if (event.kind == TriggerEvent::Kind::Exit)
            deliverTriggerExit(*first, *second);
        else
            deliverTriggerEnter(*first, *second);
    }
    triggerEvents_.clear();
}

void Engine::runUpdates() {
    runHook(updateWalk_, Component::kNoUpdate, "Update", &Component::Update);
}

void Engine::runLateUpdates() {
    runHook(lateWalk_, Component::kNoLateUpdate, "LateUpdate", &Component::LateUpdate);
}

// Calls one hook on the started live components. Each walk caches the slots in live_ whose hook is
// not flagged empty and rebuilds that list when liveVersion_ has moved on, so a frame without
// changes costs no scan of live_.
void Engine::runHook(HookWalk& walk, std::uint8_t emptyFlag, std::string_view hook,
                     void (Component::*call)()) {
    // Must come before the version check: compaction renumbers the slots and raises the version,
    // which makes the cached list stale.
    compactLive();
    if (walk.version != liveVersion_) {
        walk.slots.clear();
        for (std::size_t i = 0; i < live_.size(); ++i)
            if (!(live_[i]->emptyHooks_ & emptyFlag))
                walk.slots.push_back(static_cast<std::uint32_t>(i));
        walk.version = liveVersion_;
    }
    // Components that go live during the walk wait for the next frame; those that leave it
    // leave a hole (live_ is compacted only between walks).
    for (std::uint32_t slot : walk.slots) {
        // Slots are indices and not pointers into the vector, because a hook may activate a
        // component and make live_ grow and reallocate.
        Component* c = live_[slot];
        if (!c || !c->started_ || (c->emptyHooks_ & emptyFlag)) continue;
        guarded(c, hook, [c, call] { (c->*call)(); });
        // The flag was clear before the call, so it was set during it. Raising the version makes
        // the walks rebuild without this component's empty hook.
        if (c->emptyHooks_ & emptyFlag) ++liveVersion_;  // c is still here: destroys wait
    }
}

void Engine::compactLive() {
    if (liveHoles_ == 0) return;
    ++liveVersion_;
    std::size_t kept = 0;
    for (Component* c : live_) {
        if (!c) continue;
        // deactivateComponent finds the entry through liveIndex_, so it has to follow the move.
        // [A, null, C] becomes [A, C] and C's index goes from 2 to 1; the order is kept.
        c->liveIndex_ = kept;
        live_[kept++] = c;
    }
    live_.resize(kept);
    liveHoles_ = 0;
}

void Engine::destroyMarked() {
    // Destroying may mark more (OnDestroy calling destroy): those go next frame.
    std::vector<Handle<GameObject>> batch;
    batch.swap(destroyQueue_);
    // A handle may be empty by now: an earlier object in the batch may have been its ancestor and
    // taken it along.
    for (Handle<GameObject> h : batch)
        if (auto* o = h.get()) destroyNow(*o);
}

// ---- errors ----

void Engine::reportError(const Component* component, std::string_view hook,
                         std::string_view message) {
    std::string line;
    if (component) {
        line.append(component->typeName());
        line.append(" on ");
        line.append(component->gameObject().path());
        line.append(" (");
        line.append(hook);
        line.append("): ");
    } else {
        line.append(hook);
        line.append(": ");
    }
    line.append(message);
    log_.error(line);
}

// ---- objects ----

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    // Records the object's place in objects_, which destroyNow needs to remove it without a
    // search.
    object.ownerIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    // Under a detached parent the child stays unregistered and inactive; attach reaches it later
    // through children_.
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
        object.markWorldDirty();
        if (parent->inEngine_) {
            registerObject(object);
            refreshActivation(object);
        }
    } else {
        roots_.push_back(&object);
        registerObject(object);
        refreshActivation(object);
    }
    return object;
}

// The object is owned by the engine but is in no index and runs no hooks until it is attached, so
// a whole tree can be built before the first Awake.
GameObject& Engine::createDetached(std::string name) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    object.ownerIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    detachedRoots_.push_back(&object);
    return object;
}

void Engine::attach(GameObject& root) {
    attach(std::vector<GameObject*>{&root});
}

void Engine::attach(const std::vector<GameObject*>& detached) {
    for (GameObject* root : detached) {
        // Precondition: a root passed here is detached and has no parent.
        assert(!root->inEngine_ && !root->parent_);
        auto it = std::find(detachedRoots_.begin(), detachedRoots_.end(), root);
        if (it != detachedRoots_.end()) detachedRoots_.erase(it);
        roots_.push_back(root);
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            registerObject(*o);
            // Pushed in reverse so that the first child is popped first. Objects are thus
            // registered parent first and in child order, which is the order the searches return.
            for (auto c = o->children_.rbegin(); c != o->children_.rend(); ++c) stack.push_back(*c);
        }
    }
    // Activation waits until all the trees are registered, so an Awake in the first one can
    // already reach the last one through findPath. Handles are used because those hooks may remove
    // a later root.
    std::vector<Handle<GameObject>> handles;
    for (GameObject* root : detached) handles.push_back(root->handle());
    for (Handle<GameObject> h : handles)
        if (auto* root = h.get()) refreshActivation(*root);
}

void Engine::addRoot(GameObject& object) {
    (object.inEngine_ ? roots_ : detachedRoots_).push_back(&object);
}

void Engine::removeRoot(GameObject& object) {
    for (auto* list : {&roots_, &detachedRoots_}) {
        auto it = std::find(list->begin(), list->end(), &object);
        if (it != list->end()) {
            list->erase(it);
            return;
        }
    }
}

void Engine::registerObject(GameObject& object) {
    object.inEngine_ = true;
    indexTag(object, true);
    indexName(object, true);
}

void Engine::unregisterObject(GameObject& object) {
    if (!object.inEngine_) return;
    indexTag(object, false);
    indexName(object, false);
    object.inEngine_ = false;
}

// slot is the object's own tagSlot_ or nameSlot_; it lets indexRemove go straight to the entry.
void Engine::indexAdd(Index& index, const std::string& key, GameObject& object, std::size_t& slot) {
    Bucket& bucket = index[key];
    slot = bucket.items.size();
    bucket.items.push_back(&object);
}

// Leaves a hole so that the slots of the other objects stay valid, and compacts once more than
// half the bucket is holes. Of four entries, the first two removals leave holes; the third counts
// 3 * 2 > 4 and packs the remaining one into slot 0.
void Engine::indexRemove(Index& index, const std::string& key, std::size_t slot, bool slotIsTag) {
    auto it = index.find(key);
    if (it == index.end()) return;
    Bucket& bucket = it->second;
    bucket.items[slot] = nullptr;
    if (++bucket.holes * 2 <= bucket.items.size()) return;
    std::size_t kept = 0;
    for (GameObject* o : bucket.items) {
        if (!o) continue;
        (slotIsTag ? o->tagSlot_ : o->nameSlot_) = kept;
        bucket.items[kept++] = o;
    }
    bucket.items.resize(kept);
    bucket.holes = 0;
    if (kept == 0) index.erase(it);
}

// The key is read from the object at the time of the call, so it must be removed before tag_
// changes and added again afterwards. The same holds for name_ in indexName.
void Engine::indexTag(GameObject& object, bool add) {
    if (add)
        indexAdd(byTag_, object.tag_, object, object.tagSlot_);
    else
        indexRemove(byTag_, object.tag_, object.tagSlot_, true);
}

void Engine::indexName(GameObject& object, bool add) {
    if (add)
        indexAdd(byName_, object.name_, object, object.nameSlot_);
    else
        indexRemove(byName_, object.name_, object.nameSlot_, false);
}

void Engine::keepAcrossLoads(GameObject& object) {
    GameObject* root = object.root();
    root->keepAcrossLoads_ = true;
}

// Marks and queues; the object stays whole until destroyMarked. The flag keeps a second call from
// queuing it twice.
void Engine::destroy(GameObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.push_back(object.handle());
}

void Engine::destroyNow(GameObject& object) {
    // Hooks first, over the whole tree, while every object in it is still whole.
    std::vector<GameObject*> tree{&object};
    // The list grows while it is walked, hence the index loop. Parents come before their children,
    // so the reverse walk at the end frees children first.
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (GameObject* c : tree[i]->children_) tree.push_back(c);
    std::vector<Handle<GameObject>> handles;
    handles.reserve(tree.size());
    for (GameObject* o : tree) handles.push_back(o->handle());

    // The whole tree gets OnDisable before any object in it gets OnDestroy.
    for (Handle<GameObject> h : handles) {
        auto* o = h.get();
        if (!o) continue;
        for (auto& c : o->components_)
            if (c->live_) deactivateComponent(*c, true);
    }
    for (Handle<GameObject> h : handles) {
        auto* o = h.get();
        if (!o) continue;
        // Goes by index and reads the size again each round, because OnDestroy may add components.
        // A component that was not awoken gets no OnDestroy.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }

    // Then memory, leaves first.
    auto* top = handles.front().get();
    if (!top) return;
    // Unlinked from its parent or the root list first, so neither is left with a pointer to freed
    // memory.
    if (top->parent_) {
        auto& siblings = top->parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), top));
        top->parent_ = nullptr;
    } else {
        removeRoot(*top);
    }
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        auto* o = it->get();
        if (!o) continue;
        for (auto& c : o->components_) scheduler_.forget(*c);
        unregisterObject(*o);
        o->activeInHierarchy_ = false;
        const std::size_t index = o->ownerIndex_;
        // The last object takes over the freed place: with five objects, removing index 1 moves
        // the one at 4 there and updates its ownerIndex_. The move assignment itself frees the old
        // object; doomed holds it when it was the last entry.
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->ownerIndex_ = index;
        }
        std::unique_ptr<GameObject> doomed = std::move(objects_.back());
        objects_.pop_back();
        doomed.reset();
    }
}

// ---- activation ----

void Engine::refreshActivation(GameObject& object) {
    if (!object.inEngine_) return;
    // An object is active when its own flag is set and its parent, if it has one, is active. If
    // the result has not changed, the subtree is left alone.
    const bool active =
        object.activeSelf_ && (!object.parent_ || object.parent_->activeInHierarchy_);
    if (active == object.activeInHierarchy_) return;
    // Set before the hooks run, so a component added by one of them is activated through
    // componentAdded although the snapshot below does not hold it.
    object.activeInHierarchy_ = active;
    const Handle<GameObject> self = object.handle();

    // Walk over snapshots: hooks may add components, activate or re-parent.
    const std::size_t count = object.components_.size();
    std::vector<Handle<Component>> components;
    components.reserve(count);
    for (auto& c : object.components_) components.push_back(c->handle());
    for (Handle<Component> h : components) {
        auto* c = h.get();
        if (!c || !self.get()) continue;
        if (object.activeInHierarchy_ != active) break;  // a hook flipped it back
        // When deactivating, a disabled component is no longer live but may still have routines,
        // so those are stopped without an OnDisable.
        if (active)
            activateComponent(*c);
        else if (c->live_)
            deactivateComponent(*c, true);
        else
            scheduler_.stopAll(*c);
    }
    // If a hook flipped the state back, the nested refresh has already dealt with the children.
    if (!self.get() || object.activeInHierarchy_ != active) return;
    std::vector<Handle<GameObject>> children;
    for (GameObject* c : object.children_) children.push_back(c->handle());
    // A child that a hook has moved to another parent is skipped here.
    for (Handle<GameObject> h : children)
        if (auto* c = h.get(); c && c->parent_ == &object) refreshActivation(*c);
}

void Engine::activateComponent(Component& c) {
    // Awake runs once, even for a disabled component, since enabled_ is checked after it. The flag
    // is set first so that re-entry from the hook does not repeat it.
    if (!c.awoken_) {
        c.awoken_ = true;
        guarded(&c, "Awake", [&c] { c.Awake(); });
        if (!c.gameObject_->activeInHierarchy_) return;  // Awake deactivated its own object
    }
    // live_ may already be true if Awake itself caused the activation.
    if (!c.enabled_ || c.live_) return;
    c.live_ = true;
    c.liveIndex_ = live_.size();
    live_.push_back(&c);
    ++liveVersion_;
    // startPending_ prevents a second queue entry when a component is switched off and on before
    // its Start. OnEnable runs right away, ahead of the queued Start.
    if (!c.started_ && !c.startPending_) {
        c.startPending_ = true;
        startQueue_.push_back(c.handle());
    }
    guarded(&c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::deactivateComponent(Component& c, bool objectDeactivated) {
    if (c.live_) {
        // Cleared before OnDisable, so a nested deactivation from the hook does not run it again.
        // The hole keeps the slots of a walk in progress valid.
        c.live_ = false;
        live_[c.liveIndex_] = nullptr;
        ++liveHoles_;
        guarded(&c, "OnDisable", [&c] { c.OnDisable(); });
    }
    // Deactivating the object stops its routines; disabling one component does not.
    if (objectDeactivated) scheduler_.stopAll(c);
}

// On a detached or inactive object nothing happens yet; refreshActivation wakes the component when
// the object becomes active.
void Engine::componentAdded(Component& c) {
    if (c.gameObject_->inEngine_ && c.gameObject_->activeInHierarchy_) activateComponent(c);
}

// Hands over the queued objects and resets their flags so they can be queued again. Objects
// destroyed since then are dropped.
std::vector<GameObject*> Engine::takeMovedObjects() {
    std::vector<GameObject*> moved;
    moved.reserve(moved_.size());
    for (Handle<GameObject> h : moved_)
        if (auto* o = h.get()) {
            o->moveQueued_ = false;
            moved.push_back(o);
        }
    moved_.clear();
    return moved;
}

// ---- searches ----

std::vector<GameObject*> Engine::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return found;
    // An upper bound: inactive objects stay in the index and are filtered out below.
    found.reserve(it->second.items.size() - it->second.holes);
    for (GameObject* o : it->second.items)
        if (o && o->activeInHierarchy_) found.push_back(o);
    return found;
}

// Returns the earliest indexed active object, since compaction keeps the order of a bucket.
GameObject* Engine::findWithTagFirst(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second.items)
        if (o && o->activeInHierarchy_) return o;
    return nullptr;
}

GameObject* Engine::findByName(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second.items)
        if (o && o->activeInHierarchy_) return o;
    return nullptr;
}

GameObject* Engine::findPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    // "Hut/Door/Lock" splits into "Hut" and "Door/Lock"; without a slash the whole path is the
    // root's name.
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        // The first root with the name decides: if the rest is not found under it, a later root of
        // the same name is not tried. Detached roots are not searched.
        return root->find(path.substr(slash + 1));
    }
    return nullptr;
}

}  // namespace digsite
