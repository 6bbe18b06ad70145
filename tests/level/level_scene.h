#pragma once
// Small code-built game scenes for the level start-up and HUD scripts: a "Game" root whose
// children the tests name, and a witness that journals activations, so one assertion on the
// call journal shows service calls and activations in their exact order.

#include <string>

#include <gtest/gtest.h>

#include "core/game_fixture.h"
#include "game/script_types.h"
#include "platform/content/type_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/services/minimap.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace digsite::testing {

// Journals "on NAME" / "off NAME" when its object goes live or stops.
class Witness final : public Behaviour {
    DIGSITE_COMPONENT(Witness)
public:
    void OnEnable() override { engine().journal().record("on " + gameObject().name()); }
    void OnDisable() override { engine().journal().record("off " + gameObject().name()); }
};

class LevelScene : public GameFixture {
protected:
    LevelScene() : root(engine.createDetached("Game")) {}

    // A script made by the registry, as the content loader makes it: its reference fields
    // carry their names, so an empty one is named in the error line.
    template <class T>
    T& addScript(GameObject& object) {
        return static_cast<T&>(object.addComponent(gameTypes().find(T::kTypeName)->create()));
    }

    GameObject& object(const std::string& name, bool active = true) {
        GameObject& o = engine.createObject(name, &root);
        o.setActive(active);
        return o;
    }
    GameObject& witnessed(const std::string& name, bool active) {
        GameObject& o = object(name, active);
        o.addComponent<Witness>();
        return o;
    }
    GameObject& machine(const std::string& name, bool active = true) {
        GameObject& o = witnessed(name, active);
        o.addComponent<Rigidbody>().isKinematic = true;
        o.addComponent<VehicleController>();
        return o;
    }
    // The minimap's object, its overlay following `initialTarget`.
    GameObject& minimap(GameObject* initialTarget = nullptr) {
        GameObject& o = object("Map");
        o.addComponent<Minimap>().target = initialTarget;
        return o;
    }
    // The instruction popup as content authors it: image off, label object inactive.
    GameObject& popup() {
        GameObject& o = object("Popup");
        o.addComponent<Image>().setEnabled(false);
        GameObject& label = engine.createObject("Label", &o);
        label.addComponent<Text>();
        label.setActive(false);
        return o;
    }
    bool popupShown(const GameObject& popup) const {
        return popup.getComponent<Image>()->isEnabled() && popup.child(0)->isActive();
    }
    bool popupHidden(const GameObject& popup) const {
        return !popup.getComponent<Image>()->isEnabled() && !popup.child(0)->isActive();
    }
    const std::string& popupText(const GameObject& popup) const {
        return popup.child(0)->getComponent<Text>()->text;
    }

    // Attaches the scene, forgets the activations of loading it and runs the frame in which
    // every Start runs.
    void start() {
        engine.attach(root);
        engine.journal().clear();
        frames(1);
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const std::string& line : const_cast<Engine&>(engine).log().lines())
            if (line.starts_with("ERROR")) out.push_back(line);
        return out;
    }

    GameObject& root;
};

}  // namespace digsite::testing
