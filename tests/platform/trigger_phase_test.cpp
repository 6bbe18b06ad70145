// The fixed update's last phase: the engine takes the trigger crossings a physics step buffered
// and delivers them right after that step, before the next FixedUpdate. A fake world scripts
// the crossings, so the order is checked without a physics library.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "recorder.h"

namespace digsite::testing {
namespace {

constexpr float kStep = 0.02f;  // one fixed step

// Steps nothing; each step hands over the next scripted list of crossings.
class FakePhysics final : public PhysicsSystem {
public:
    explicit FakePhysics(Trace& trace) : trace_(trace) {}
    std::deque<std::vector<TriggerEvent>> script;

    void step(float) override {
        trace_.push_back("step");
        pending_.clear();
        if (!script.empty()) {
            pending_ = std::move(script.front());
            script.pop_front();
        }
    }
    void takeTriggerEvents(std::vector<TriggerEvent>& out) override {
        out.clear();
        out.swap(pending_);
    }
    bool isRegistered(Collider& c) const override { return registered_.count(&c) != 0; }
    void addCollider(Collider& c) override {
        c.physicsLink().world = this;
        registered_.insert(&c);
    }
    void removeCollider(Collider& c) override {
        c.physicsLink().world = nullptr;
        registered_.erase(&c);
    }
    void updateCollider(Collider&) override {}
    void addBody(Rigidbody&) override {}
    void removeBody(Rigidbody&) override {}
    void updateBody(Rigidbody&) override {}
    glm::vec3 velocity(const Rigidbody&) const override { return {}; }
    void setVelocity(Rigidbody&, const glm::vec3&) override {}
    glm::vec3 angularVelocity(const Rigidbody&) const override { return {}; }
    void setAngularVelocity(Rigidbody&, const glm::vec3&) override {}
    bool isGrounded(const Rigidbody&) const override { return false; }

private:
    Trace& trace_;
    std::vector<TriggerEvent> pending_;
    std::set<const Collider*> registered_;
};

class Listener final : public Component {
    DIGSITE_COMPONENT(Listener)
public:
    explicit Listener(Trace& trace) : trace_(trace) {}
    std::function<void()> onEnter;

    void FixedUpdate() override { trace_.push_back("FixedUpdate:" + gameObject().name()); }
    void Update() override { trace_.push_back("Update:" + gameObject().name()); }
    void OnTriggerEnter(Collider& other) override {
        trace_.push_back("Enter:" + gameObject().name() + "<" + other.gameObject().name());
        if (onEnter) onEnter();
    }
    void OnTriggerExit(Collider& other) override {
        trace_.push_back("Exit:" + gameObject().name() + "<" + other.gameObject().name());
    }

private:
    Trace& trace_;
};

class TriggerPhase : public ::testing::Test {
protected:
    TriggerPhase() {
        auto owned = std::make_unique<FakePhysics>(trace);
        world = owned.get();
        engine.setPhysics(std::move(owned));
    }
    // An object with a trigger box and a listener; its FixedUpdate and Update show too.
    Collider& zone(const std::string& name, Listener** listener = nullptr) {
        GameObject& o = engine.createObject(name);
        auto& box = o.addComponent<BoxCollider>();
        box.setTrigger(true);
        auto& l = o.addComponent<Listener>(trace);
        if (listener) *listener = &l;
        return box;
    }
    static TriggerEvent enter(Collider& a, Collider& b) {
        return {TriggerEvent::Kind::Enter, handleOf(a), handleOf(b)};
    }
    static TriggerEvent exit(Collider& a, Collider& b) {
        return {TriggerEvent::Kind::Exit, handleOf(a), handleOf(b)};
    }

    Trace trace;
    Engine engine;
    FakePhysics* world = nullptr;
};

TEST_F(TriggerPhase, EachStepsCrossingsFollowItBeforeTheNextFixedUpdate) {
    Collider& a = zone("A");
    Collider& b = zone("B");
    world->script = {{enter(a, b)}, {exit(a, b), enter(b, a)}};
    engine.runFrame(kStep * 2);  // two fixed steps in one frame
    EXPECT_EQ(trace, (Trace{"FixedUpdate:A", "FixedUpdate:B", "step", "Enter:A<B", "Enter:B<A",
                            "FixedUpdate:A", "FixedUpdate:B", "step", "Exit:A<B", "Exit:B<A",
                            "Enter:B<A", "Enter:A<B", "Update:A", "Update:B"}));
    trace.clear();
    engine.runFrame(kStep);  // a step with no crossings repeats none
    EXPECT_EQ(trace, (Trace{"FixedUpdate:A", "FixedUpdate:B", "step", "Update:A", "Update:B"}));
}

TEST_F(TriggerPhase, ACrossingWhoseColliderAHookTookOutOfTheWorldIsDropped) {
    Listener* first = nullptr;
    Collider& a = zone("A", &first);
    Collider& b = zone("B");
    Collider& c = zone("C");
    first->onEnter = [&] { c.setEnabled(false); };
    world->script = {{enter(a, b), enter(c, b), enter(b, a)}};
    engine.runFrame(kStep);
    trace.erase(std::remove_if(trace.begin(), trace.end(),
                               [](const std::string& t) { return t.rfind("Enter:", 0) != 0; }),
                trace.end());
    // C left the world during A's hook: B never hears of it. The event after it still comes.
    EXPECT_EQ(trace, (Trace{"Enter:A<B", "Enter:B<A", "Enter:B<A", "Enter:A<B"}));
}

TEST_F(TriggerPhase, NoFixedStepNoCrossings) {
    Collider& a = zone("A");
    Collider& b = zone("B");
    world->script = {{enter(a, b)}};
    engine.setTimeScale(0);
    engine.runFrame(kStep);
    EXPECT_EQ(trace, (Trace{"Update:A", "Update:B"}));
}

}  // namespace
}  // namespace digsite::testing
