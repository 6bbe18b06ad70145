// What the window hears, from what it sees: engines that follow the throttle, hydraulics only
// while a ram moves, cues on the changes of what they watch, the town's bed in a level.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "frontend/scene_view.h"
#include "frontend/sound_scene.h"
#include "platform/engine.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/camera.h"
#include "platform/render/hydraulic_joint.h"
#include "platform/render/hydraulic_ram.h"
#include "platform/services/audio_source.h"
#include "platform/services/sound_cue.h"

namespace digsite {
namespace {

// Each call to hear() is one look at the scene, and SoundScene carries what it saw into the next
// look. The tests below therefore depend on the order and number of their hear() calls: a call
// whose result is dropped still sets the state that the next one is compared with.
class Hearing : public ::testing::Test {
protected:
    Hearing() {
        camera.addComponent<Camera>();
        camera.setPosition({0, 5, -10});
        machine.addComponent<AudioSource>().clip = "engine_van";
        // The engine runs but canControl is left at its default, which the throttle test relies on
        // as a machine without a driver.
        vehicle.engineRunning = true;
    }
    SoundFrame hear(bool inLevel = true) {
        // The frame runs before the scene is gathered, so changes a test made since the last call
        // are in the view that the sounds are worked out from.
        engine.runFrame(0.02f);
        return sounds.update(gatherScene(engine), engine.input(), inLevel);
    }
    // Returns a copy of the first loop with that clip, so the result outlives the temporary
    // SoundFrame that hear() hands in.
    static std::optional<LoopSound> find(const SoundFrame& f, const std::string& clip) {
        auto it = std::find_if(f.loops.begin(), f.loops.end(),
                               [&](const LoopSound& l) { return l.clip == clip; });
        if (it == f.loops.end()) return std::nullopt;
        return *it;
    }
    static std::vector<std::string> shots(const SoundFrame& f) {
        std::vector<std::string> out;
        for (const OneShot& s : f.shots) out.push_back(s.clip);
        return out;
    }

    // The engine has to stay declared above the objects: members are initialised in this order,
    // and the initialisers below call createObject on it. All of them are ready before the
    // constructor body adds components.
    Engine engine;
    SoundScene sounds;
    GameObject& camera = engine.createObject("Cam");
    GameObject& machine = engine.createObject("Van");
    VehicleController& vehicle = machine.addComponent<VehicleController>();
};

TEST_F(Hearing, TheEngineRisesWithTheThrottleOnlyWhileTheDriverHasIt) {
    const auto idle = find(hear(), "engine_van");
    ASSERT_TRUE(idle) << "the machine's own engine clip";
    engine.input().setAxis("Vertical", 1);
    const auto ignored = find(hear(), "engine_van");
    EXPECT_FLOAT_EQ(ignored->rate, idle->rate) << "no driver: the pedal is not this machine's";

    vehicle.canControl = true;
    const auto pressed = find(hear(), "engine_van");
    EXPECT_GT(pressed->rate, idle->rate);
    EXPECT_GT(pressed->gain, idle->gain);
    // The key stays the same while rate and gain change, which marks this as the same sound
    // carried on and not a new one.
    EXPECT_EQ(pressed->key, idle->key);
    EXPECT_FALSE(pressed->music);

    // Far from the listener the same engine is quieter; switched off it is silent.
    machine.setPosition({0, 0, 200});
    // The listener at (0, 5, -10) was about 11 units from the machine and is now about 210 away;
    // the gain has to drop below a fifth.
    EXPECT_LT(find(hear(), "engine_van")->gain, pressed->gain * 0.2f);
    vehicle.engineRunning = false;
    EXPECT_FALSE(find(hear(), "engine_van"));

    // A machine whose source names no engine gets the default one.
    vehicle.engineRunning = true;
    machine.getComponent<AudioSource>()->clip = "click";
    EXPECT_TRUE(find(hear(), SoundScene::kDefaultEngine));
}

TEST_F(Hearing, HydraulicsWhineOnlyWhileARamOrAMarkedJointOfTheMachineMoves) {
    GameObject& boom = engine.createObject("Boom", &machine);
    GameObject& eye = engine.createObject("Eye", &boom);
    eye.setLocalPosition({0, 1, 2});
    GameObject& base = engine.createObject("Ram", &machine);
    base.setLocalPosition({0, 0, -1});  // off the boom's pin, so turning the boom stretches it
    base.addComponent<HydraulicRam>().target = &eye;
    // Gives the ram a first look at its length, so that the next call has something to compare
    // with and finds it still.
    hear();
    EXPECT_FALSE(find(hear(), SoundScene::kHydraulics));
    // With the eye at (0, 1, 2) on the boom and the ram's base at z = -1, this turn takes their
    // distance from about 3.16 to 3.19. A base on the pin would keep the same distance at any
    // angle and the ram would be silent.
    boom.setLocalRotation(glm::angleAxis(0.1f, glm::vec3(1, 0, 0)));
    const auto working = find(hear(), SoundScene::kHydraulics);
    ASSERT_TRUE(working);
    // The hear() in this line is already a frame without motion, so the check after it looks at
    // the second still frame.
    EXPECT_NE(working->key, find(hear(), "engine_van")->key) << "beside the engine, not over it";
    EXPECT_FALSE(find(hear(), SoundScene::kHydraulics));

    // A joint without a ram (the upper body's swing, a sliding rod) is marked instead.
    GameObject& body = engine.createObject("Body", &machine);
    body.addComponent<HydraulicJoint>();
    // The new joint needs a first look as well before its turn can count as a change.
    hear();
    EXPECT_FALSE(find(hear(), SoundScene::kHydraulics));
    body.setLocalRotation(glm::angleAxis(glm::radians(1.0f), glm::vec3(0, 1, 0)));
    EXPECT_TRUE(find(hear(), SoundScene::kHydraulics));
    // The turn stays as it was and only the position changes, so sliding alone has to be enough to
    // sound.
    body.setLocalPosition({0, 0.03f, 0});
    EXPECT_TRUE(find(hear(), SoundScene::kHydraulics));
    EXPECT_FALSE(find(hear(), SoundScene::kHydraulics));
    // The whole machine moves while the joint's pose relative to its parent and the ram's length
    // stay the same.
    machine.setPosition({3, 0, 0});  // driving is no joint motion
    EXPECT_FALSE(find(hear(), SoundScene::kHydraulics));
}

TEST_F(Hearing, CuesPlayOnEachChangeOfWhatTheyWatchButNotOnTheFirstLook) {
    GameObject& bucket = engine.createObject("Bucket", &machine);
    GameObject& load = engine.createObject("Load", &bucket);
    load.setActive(false);
    auto& dig = bucket.addComponent<SoundCue>();
    // This cue follows whether the watched object is active, while the one on the holder follows
    // whether an object is parented to it. Both sit on the bucket, so hiding the bucket takes both
    // out of sight.
    dig.watch = &load;
    dig.shown = "dig";
    dig.hidden = "dump";
    GameObject& holder = engine.createObject("Holder", &machine);
    auto& magnet = bucket.addComponent<SoundCue>();
    magnet.watch = &holder;
    magnet.gained = "magnet_catch";
    magnet.lost = "magnet_release";
    GameObject& pipe = engine.createObject("Pipe");

    EXPECT_TRUE(hear().shots.empty()) << "first look";
    EXPECT_TRUE(hear().shots.empty()) << "nothing changed";
    load.setActive(true);
    EXPECT_EQ(shots(hear()), std::vector<std::string>{"dig"});
    EXPECT_TRUE(hear().shots.empty());
    load.setActive(false);
    pipe.setParent(&holder);
    // The comparison includes the order: two changes in one frame give two shots, that of the cue
    // added first in front.
    EXPECT_EQ(shots(hear()), (std::vector<std::string>{"dump", "magnet_catch"}));
    pipe.setParent(nullptr);
    EXPECT_EQ(shots(hear()), std::vector<std::string>{"magnet_release"});

    // A cue whose object goes out of sight starts afresh when it is back.
    bucket.setActive(false);
    // This look without the bucket is what makes the cue forget. The load was last seen hidden and
    // is active when the bucket returns, so a remembered state would play "dig".
    hear();
    load.setActive(true);
    bucket.setActive(true);
    EXPECT_TRUE(hear().shots.empty());
}

// The scene is the same in both looks; only the inLevel argument decides whether the bed is there,
// and it stops even after it has been playing.
TEST_F(Hearing, TheTownBedPlaysAsMusicInALevelOnly) {
    const auto bed = find(hear(true), SoundScene::kAmbient);
    ASSERT_TRUE(bed);
    EXPECT_TRUE(bed->music);
    EXPECT_FALSE(find(hear(false), SoundScene::kAmbient));
}

}  // namespace
}  // namespace digsite
