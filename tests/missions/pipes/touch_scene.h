#pragma once
// Small code-built scenes for the pipe, parking and bulldozer scripts: a "Game" root, bodies
// with box volumes, markers with a renderer, machines with their tagged trigger body at a
// chosen depth, the instruction popup, and trigger entries delivered the way the scenario
// runner's `touch` does. Pose checks compare rotations as orientations.

#include <string>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "level/RunTimeInst.h"
#include "level/level_scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/trigger_events.h"
#include "platform/render/renderer.h"
#include "platform/scene/euler.h"

namespace digsite::testing {

class TouchScene : public LevelScene {
protected:
    // The unlocked level is set apart from the level, so completing needs no level list.
    void level(int number) {
        auto prefs = Preferences::Instance();
        prefs->setLevel(number);
        prefs->setLevelUnlock(99);
    }
    void addGameManager() {
        auto& manager = addScript<GameManager>(object("Managers"));
        manager.pnLevelComplete = &object("pnLevelComplete", false);
        manager.pnLevelCompletetwo = &object("pnLevelCompletetwo", false);
        manager.pnGamePlay = &object("pnGamePlay");
        manager.pnGameOver = &object("pnGameOver", false);
        manager.pnPause = &object("pnPause", false);
        manager.pnPleaseWait = &object("pnPleaseWait", false);
    }
    int completions() { return logged("Level Complete Fun"); }
    // The instruction popup with its RunTimeInst, hidden as content authors it.
    GameObject& instructionPopup() {
        GameObject& o = popup();
        addScript<RunTimeInst>(o);
        return o;
    }

    // An object with a box volume, under parent (the scene root by default).
    GameObject& body(const std::string& name, const std::string& tag = "Untagged",
                     GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent ? parent : &root);
        o.setTag(tag);
        o.addComponent<BoxCollider>().isTrigger = true;
        return o;
    }
    // A highlighted place: a body with a renderer.
    GameObject& marker(const std::string& name, const std::string& tag = "Untagged",
                       GameObject* parent = nullptr) {
        GameObject& o = body(name, tag, parent);
        o.addComponent<Renderer>();
        return o;
    }
    // A machine (kinematic body, vehicle controller) with its trigger body `depth` levels
    // below it, through parts named Part1, Part2 ...
    GameObject& machineWithBody(const std::string& name, const std::string& tag, int depth,
                                GameObject* parent = nullptr) {
        GameObject& m = engine.createObject(name, parent ? parent : &root);
        m.addComponent<Rigidbody>().isKinematic = true;
        m.addComponent<VehicleController>();
        GameObject* at = &m;
        for (int i = 1; i < depth; ++i) at = &engine.createObject("Part" + std::to_string(i), at);
        body("Body", tag, at);
        return m;
    }
    static GameObject& triggerBody(GameObject& machine) {
        GameObject* at = &machine;
        while (at->childCount() > 0) at = at->child(0);
        return *at;
    }

    bool volumeOn(const GameObject& o) const { return o.getComponent<BoxCollider>()->isEnabled(); }
    bool rendererOn(const GameObject& o) const { return o.getComponent<Renderer>()->isEnabled(); }

    // `other` enters `self`'s trigger; nothing when either volume is off or inactive (it is
    // out of the physics world).
    void touch(GameObject& self, GameObject& other) {
        Collider* mine = self.getComponent<Collider>();
        Collider* theirs = other.getComponent<Collider>();
        ASSERT_NE(mine, nullptr) << self.path();
        ASSERT_NE(theirs, nullptr) << other.path();
        if (!mine->isActiveAndEnabled() || !theirs->isActiveAndEnabled()) return;
        deliverTriggerEnter(*mine, *theirs);
    }

    static void expectPose(const GameObject& o, const glm::vec3& position, const glm::vec3& degrees,
                           float tolerance = 1e-3f) {
        SCOPED_TRACE(o.path());
        EXPECT_NEAR(o.localPosition().x, position.x, tolerance);
        EXPECT_NEAR(o.localPosition().y, position.y, tolerance);
        EXPECT_NEAR(o.localPosition().z, position.z, tolerance);
        EXPECT_LT(angleBetween(o.localRotation(), quatFromEuler(degrees)), 0.01f);
    }
    static bool atPosition(const GameObject& o, const glm::vec3& position) {
        return glm::length(o.localPosition() - position) < 1e-3f;
    }
    static bool atRotation(const GameObject& o, const glm::vec3& degrees) {
        return angleBetween(o.localRotation(), quatFromEuler(degrees)) < 0.01f;
    }
    static void expectNear(const glm::vec3& seen, const glm::vec3& expected,
                           float tolerance = 1e-3f) {
        EXPECT_NEAR(seen.x, expected.x, tolerance);
        EXPECT_NEAR(seen.y, expected.y, tolerance);
        EXPECT_NEAR(seen.z, expected.z, tolerance);
    }
};

}  // namespace digsite::testing
