#pragma once
// What the window hears this frame, worked out from what it sees: one engine loop per running
// machine whose pitch and loudness follow its throttle and speed, a hydraulic whine on each
// machine while one of its rams changes length or a marked joint turns or slides, the one-shot cues
// whose watched object appeared, went, or gained or lost a child since the last frame, and the
// town's ambient bed while a level plays. Plain data in, plain data out, so the mixing rules are
// tested without a sound device; WindowedAudio plays the result.
//
// Loudness here is a share 0..1 before the player's volumes: engines, hydraulics and cues are
// effects, the ambient bed is music.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace digsite {

class Input;
struct SceneView;

struct LoopSound {
    std::uint64_t key = 0;  // stable across frames for the same machine and kind
    std::string clip;
    float rate = 1.0f;  // playback speed: 1 plays the clip as recorded
    float gain = 0.0f;
    bool music = false;
};

struct OneShot {
    std::string clip;
    float gain = 1.0f;
};

struct SoundFrame {
    std::vector<LoopSound> loops;
    std::vector<OneShot> shots;
};

class SoundScene {
public:
    static constexpr const char* kDefaultEngine = "engine";
    static constexpr const char* kHydraulics = "hydraulics";
    static constexpr const char* kAmbient = "ambient_town";

    // `inLevel`: a level is being played (the ambient bed runs).
    SoundFrame update(const SceneView& view, const Input& input, bool inLevel);

    // Loudness of a sound at `metres` from the listener: whole up to a follow camera's
    // distance, then falling off.
    static float distanceGain(float metres);

private:
    struct Seen {
        bool active = false;
        int children = 0;
    };
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };
    std::map<std::uint64_t, Seen> seen_;   // cue handle -> its watched object last frame
    std::map<std::uint64_t, Pose> poses_;  // joint handle -> its local pose last frame
};

}  // namespace digsite
