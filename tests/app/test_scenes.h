#pragma once
// Code-built scenes for the app and runner tests: small behaviours that make what happens to
// them visible in the log, the journal and the transform.
//
// Yard
//   Crate   at 1 2 3, rotated 0 90 0, tag Cargo   [Reporter]
//   Mover   moves +1 along x every Update, z follows the axis "Vertical"
//   Gate    [BoxCollider (trigger), Reporter]
//   Truck   [BoxCollider, Reporter]
//   Shelf   (inactive) with one child Box
//   Sign    [Text "Dig", AudioSource]
//   Press   [Button] with no bindings
// Shed      [Counter]: counts its Starts in a static, logs "starts N" and stores pref "starts"
// Exit      [Leaver]: asks for scene "Nowhere", which does not exist, in its third Update
// Quit      [Quitter]: logs the platform and package id it sees, then asks the app to quit
// Pause     [Pauser]: sets the time scale to 0 at Start, then logs "game tick" after 1 s of
//           game time and "real tick" after 1 s of real time

#include <string>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/scene/static_state.h"
#include "platform/services/audio_source.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace digsite::testing {

class Reporter : public Behaviour {
    DIGSITE_COMPONENT(Reporter)
public:
    void Start() override { log().info("Start " + gameObject().name()); }
    void OnTriggerEnter(Collider& other) override {
        log().info(gameObject().name() + " enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        log().info(gameObject().name() + " exit " + other.gameObject().name());
    }
};

class Mover : public Behaviour {
    DIGSITE_COMPONENT(Mover)
public:
    void Start() override { engine().journal().record("ads.banner.show top smart"); }
    void Update() override {
        glm::vec3 p = gameObject().localPosition();
        p.x += 1;
        p.z = engine().input().axis("Vertical");
        gameObject().setLocalPosition(p);
    }
};

class Counter : public Behaviour {
    DIGSITE_COMPONENT(Counter)
public:
    static inline int starts = 0;
    void Start() override {
        ++starts;
        log().info("starts " + std::to_string(starts));
        // Not flushed: quitting the app must do that.
        engine().store().setInt("starts", engine().store().getInt("starts", 0) + 1);
    }
};

class Pauser : public Behaviour {
    DIGSITE_COMPONENT(Pauser)
public:
    void Start() override {
        engine().setTimeScale(0);
        invoke([this] { log().info("game tick"); }, 1);
        startRoutine(realTick());
    }

private:
    Routine realTick() {
        co_await realtimeSeconds(1);
        log().info("real tick");
    }
};

class Leaver : public Behaviour {
    DIGSITE_COMPONENT(Leaver)
public:
    int updates = 0;
    void Update() override {
        if (++updates == 3) engine().scenes().load("Nowhere");
    }
};

class Quitter : public Behaviour {
    DIGSITE_COMPONENT(Quitter)
public:
    void Start() override {
        AppService& app = *engine().services().app;
        log().info(std::string(platformName(app.platform())) + " " + app.packageId());
        app.quit();
    }
};

inline void registerTestScenes(Engine& engine) {
    static const bool resetRegistered = [] {
        registerStaticReset([] { Counter::starts = 0; });
        return true;
    }();
    (void)resetRegistered;

    engine.scenes().add("Yard", [](Engine& e) {
        GameObject& yard = e.createDetached("Yard");
        GameObject& crate = e.createObject("Crate", &yard);
        crate.setLocalPosition({1, 2, 3});
        crate.setLocalEulerAngles({0, 90, 0});
        crate.setTag("Cargo");
        crate.addComponent<Reporter>();
        e.createObject("Mover", &yard).addComponent<Mover>();
        GameObject& gate = e.createObject("Gate", &yard);
        gate.addComponent<BoxCollider>().isTrigger = true;
        gate.addComponent<Reporter>();
        GameObject& truck = e.createObject("Truck", &yard);
        truck.addComponent<BoxCollider>();
        truck.addComponent<Reporter>();
        GameObject& shelf = e.createObject("Shelf", &yard);
        shelf.setActive(false);
        e.createObject("Box", &shelf);
        GameObject& sign = e.createObject("Sign", &yard);
        sign.addComponent<Text>().text = "Dig";
        sign.addComponent<AudioSource>();
        e.createObject("Press", &yard).addComponent<Button>();
        e.attach(yard);
    });
    engine.scenes().add("Exit", [](Engine& e) {
        GameObject& exit = e.createDetached("Exit");
        exit.addComponent<Leaver>();
        e.attach(exit);
    });
    engine.scenes().add("Quit", [](Engine& e) {
        GameObject& quit = e.createDetached("Quit");
        quit.addComponent<Quitter>();
        e.attach(quit);
    });
    engine.scenes().add("Pause", [](Engine& e) {
        GameObject& pause = e.createDetached("Pause");
        pause.addComponent<Pauser>();
        e.attach(pause);
    });
    engine.scenes().add("Shed", [](Engine& e) {
        GameObject& shed = e.createDetached("Shed");
        shed.addComponent<Counter>();
        e.attach(shed);
    });
}

}  // namespace digsite::testing
