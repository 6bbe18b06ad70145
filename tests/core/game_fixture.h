/*
 * Binds one store to both the engine and the progress record before making the headless services,
 * so a script and a test read the same progress. Tests then step frames and count journal calls or
 * log lines. Teardown unbinds the record and clears static state, so nothing set by one test
 * reaches the next.
 */
#pragma once
// An engine with headless services and an in-memory store that the progress record uses,
// for testing game scripts on small code-built scenes.

#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "platform/engine.h"
#include "platform/scene/static_state.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace digsite::testing {

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        engine.setStore(&store);
        Preferences::bindStore(&store);
        engine.setServices(makeHeadlessServices(engine, settings()));
    }
    ~GameFixture() override {
        // A destructor's body runs before its members are destroyed, so the record lets go of
        // `store` while it still exists.
        Preferences::bindStore(nullptr);
        resetStaticState();
    }
    ServiceSettings settings() {
        ServiceSettings s;
        s.consentStore = consent;
        return s;
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.runFrame(dt);
    }
    // Rounds to the nearest whole frame: 0.2 s at 1/60 s is 12 frames.
    void seconds(float s, float dt = 1.0f / 60.0f) { frames(static_cast<int>(s / dt + 0.5f), dt); }
    int calls(const std::string& name) const { return journal().count(name); }
    const CallJournal& journal() const { return const_cast<Engine&>(engine).journal(); }
    int logged(const std::string& line) { return engine.log().count(line); }

    std::shared_ptr<MemoryConsentStore> consent = std::make_shared<MemoryConsentStore>();
    MemoryKeyValueStore store;
    // Declared last and so destroyed first, while the store it was given is still there.
    Engine engine;
};

}  // namespace digsite::testing
