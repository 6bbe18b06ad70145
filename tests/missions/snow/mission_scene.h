#pragma once
// Small code-built mission scenes for the snow and marker scripts: a game manager with its
// panels (so a completion shows as the manager's "Level Complete Fun" line), bodies with
// colliders, and trigger entries delivered the way the scenario runner's `touch` does.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "level/level_scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/trigger_events.h"

namespace digsite::testing {

class MissionScene : public LevelScene {
protected:
    // The unlocked level is set apart from the level, so completing needs no level list.
    void level(int number) {
        auto prefs = Preferences::Instance();
        prefs->setLevel(number);
        prefs->setLevelUnlock(99);
    }
    // For scripts that complete a level: its Start journals the advertising calls.
    void addGameManager() {
        manager = &addScript<GameManager>(object("Managers"));
        manager->pnLevelComplete = &object("pnLevelComplete", false);
        manager->pnLevelCompletetwo = &object("pnLevelCompletetwo", false);
        manager->pnGamePlay = &object("pnGamePlay");
        manager->pnGameOver = &object("pnGameOver", false);
        manager->pnPause = &object("pnPause", false);
        manager->pnPleaseWait = &object("pnPleaseWait", false);
    }
    int completions() { return logged("Level Complete Fun"); }

    // An object with a collider, under parent (the scene root by default).
    GameObject& body(const std::string& name, const std::string& tag, bool trigger = false,
                     GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent ? parent : &root);
        o.setTag(tag);
        o.addComponent<BoxCollider>().isTrigger = trigger;
        return o;
    }

    // `other` enters `self`'s trigger: self's trigger collider, other's first collider, and
    // nothing when either is disabled or inactive (it is out of the physics world).
    void touch(GameObject& self, GameObject& other, bool enter = true) {
        Collider* mine = nullptr;
        for (Collider* c : self.getComponents<Collider>())
            if (!mine || (c->isTrigger && !mine->isTrigger)) mine = c;
        ASSERT_NE(mine, nullptr) << self.path();
        ASSERT_FALSE(other.getComponents<Collider>().empty()) << other.path();
        Collider& with = *other.getComponents<Collider>().front();
        if (!mine->isActiveAndEnabled() || !with.isActiveAndEnabled()) return;
        if (enter)
            deliverTriggerEnter(*mine, with);
        else
            deliverTriggerExit(*mine, with);
    }
    void leave(GameObject& self, GameObject& other) { touch(self, other, false); }

    // Log lines written since `from` lines were there.
    std::vector<std::string> linesSince(std::size_t from) {
        const auto& lines = engine.log().lines();
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())),
                lines.end()};
    }

    GameManager* manager = nullptr;
};

}  // namespace digsite::testing
