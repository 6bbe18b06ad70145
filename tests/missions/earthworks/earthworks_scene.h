#pragma once
// Small code-built game scenes for the earthworks scripts: a "Game" root with a working game
// manager (so a completion is real), and builders for the objects the scripts expect of the
// level content: a bucket with its load and dust children, dig areas, dump places with a
// pile and a minimap marker, the instruction popup. Contacts are delivered the way the
// physics step and the scenario runner's `touch` deliver them.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/game_fixture.h"
#include "game/script_types.h"
#include "level/RunTimeInst.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/trigger_events.h"
#include "platform/render/renderer.h"
#include "platform/services/minimap.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace digsite::testing {

class EarthworksScene : public GameFixture {
protected:
    static constexpr int kLevels = 20;

    EarthworksScene() : root(engine.createDetached("Game")) {
        GameObject& managers = object("Managers");
        auto& levels = managers.addComponent<LevelManager>();
        for (int i = 1; i <= kLevels; ++i)
            levels.Levels.emplace_back(&object("Level" + std::to_string(i), nullptr, false));
        auto& manager = managers.addComponent<GameManager>();
        manager.pnLevelComplete = &object("pnLevelComplete", nullptr, false);
        manager.pnLevelCompletetwo = &object("pnLevelCompletetwo", nullptr, false);
        manager.pnGamePlay = &object("pnGamePlay");
        manager.pnGameOver = &object("pnGameOver", nullptr, false);
        manager.pnPause = &object("pnPause", nullptr, false);
        manager.pnPleaseWait = &object("pnPleaseWait");
    }

    void level(int n) { Preferences::Instance()->setLevel(n); }

    // A script made by the registry, as the content loader makes it: its reference fields
    // carry their names, so an empty one is named in the error line.
    template <class T>
    T& addScript(GameObject& object) {
        return static_cast<T&>(object.addComponent(gameTypes().find(T::kTypeName)->create()));
    }
    // A private field, read as content reads it.
    template <class T>
    int intField(const T& script, const char* field) const {
        return gameTypes().find(T::kTypeName)->field(field)->read(script).template get<int>();
    }

    GameObject& object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject& o = engine.createObject(name, parent ? parent : &root);
        o.setActive(active);
        return o;
    }
    GameObject& withTrigger(GameObject& o) {
        o.addComponent<BoxCollider>().isTrigger = true;
        return o;
    }
    GameObject& tagged(const std::string& name, const std::string& tag,
                       GameObject* parent = nullptr, bool active = true) {
        GameObject& o = withTrigger(object(name, parent, active));
        o.setTag(tag);
        return o;
    }
    // A bucket, grab or tool: a trigger volume and three inactive children (the load, the
    // dust, the second dust or carried tree).
    GameObject& bucket(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = withTrigger(object(name, parent));
        for (const char* child : {"Load", "Dust", "Dust2"}) object(child, &o, false);
        return o;
    }
    GameObject& pile(const GameObject& place) { return *place.child(0); }
    GameObject& digArea(const std::string& name) { return tagged(name, "DigArea"); }
    // A dump place: visible, with a minimap marker and its pile as child 0.
    GameObject& dumpPlace(const std::string& name, bool active = true) {
        GameObject& o = tagged(name, "GravelPlace", nullptr, active);
        o.addComponent<Renderer>();
        o.addComponent<MinimapMarker>();
        object("Pile", &o).setLocalScale(glm::vec3(0.1f));
        return o;
    }
    // The instruction popup as content authors it: image off, label object inactive.
    GameObject& popup() {
        GameObject& o = object("Popup");
        o.addComponent<Image>().setEnabled(false);
        o.addComponent<RunTimeInst>();
        object("Label", &o, false).addComponent<Text>();
        return o;
    }
    const std::string& popupText(const GameObject& popup) const {
        return popup.child(0)->getComponent<Text>()->text;
    }
    bool popupShown(const GameObject& popup) const { return popup.child(0)->isActive(); }

    // Attaches the scene and runs the frame in which every Start runs; forgets what loading
    // logged and journaled.
    void start() {
        engine.attach(root);
        beforeFirstFrame();
        frames(1);
        engine.log().clear();
        engine.journal().clear();
    }

    // Runs once the scene is attached and before any Start.
    virtual void beforeFirstFrame() {}

    void touch(GameObject& self, GameObject& other) {
        deliverTriggerEnter(*self.getComponent<Collider>(), *other.getComponent<Collider>());
    }

    bool completed() const { return GameManager::Instance()->isCompleted; }
    int completions() { return logged("Level Complete Fun"); }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const std::string& line : engine.log().lines())
            if (line.starts_with("ERROR")) out.push_back(line);
        return out;
    }
    // The log from line `from` on, without the game manager's own lines.
    std::vector<std::string> scriptLog(std::size_t from = 0) {
        std::vector<std::string> out;
        const auto& lines = engine.log().lines();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (!lines[i].starts_with("Level Complete")) out.push_back(lines[i]);
        return out;
    }
    std::size_t logMark() { return engine.log().lines().size(); }

    // The local Euler x in -180..180.
    static float pitch(const GameObject& o) {
        const float x = o.localEulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    }
    static bool isGone(const Ref<GameObject>& o) { return !o; }

    GameObject& root;
};

inline void expectScale(const GameObject& o, glm::vec3 expected) {
    const glm::vec3 s = o.localScale();
    EXPECT_NEAR(s.x, expected.x, 1e-5f);
    EXPECT_NEAR(s.y, expected.y, 1e-5f);
    EXPECT_NEAR(s.z, expected.z, 1e-5f);
}

}  // namespace digsite::testing
