#pragma once
// Plays the animators' states in a windowed run, as the content defines them. Headless, an
// Animator only keeps its parameters and current state; here each state of its `controller`
// moves something: content/animations/CONTROLLER.json names, per state, a target below the
// animator's object and the local pose and opacity it eases to:
//
//   { "states": { "open": { "seconds": 1, "target": "Door", "rotation": [0, 90, 0] },
//                 "swing": { "seconds": 0.3, "target": "Arm", "rotation": [60, 0, 0],
//                            "then": "rest" } },
//     "bools": { "FadeIN": "shown" },      a flag turning true plays that state
//     "triggers": { "Hammer": "swing" } }  a trigger plays that state
//
// A state may also name its pose against the target's home, the pose the target had when
// the animator first played it: `move` (a step in the target's own axes) and `turn` (Euler
// degrees after the home rotation). One controller then serves every copy of a figure
// wherever it stands, and a swing interrupted halfway still comes back to rest. `pivot` (a
// point in the target's own coordinates, as its mesh is drawn) stays where it is while the
// target turns: a hammer swings about the grip, a figure tips over its feet.
//
// A state changes the object only while it plays, so a script's own moves stand once it is
// over. Triggers are not kept by the Animator, so they are read from the call journal since
// the last frame ("animator.trigger PATH NAME"), which every animator call goes through.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/handle.h"

namespace digsite {

class Animator;
class Engine;
class GameObject;

struct AnimationState {
    float seconds = 0.5f;
    std::string target;  // a path below the animator's object; "" for the object itself
    std::optional<glm::vec3> position, rotation, scale;  // local; rotation in Euler degrees
    std::optional<glm::vec3> move, turn;  // against the home pose, in the target's own axes
    std::optional<glm::vec3> pivot;       // the target's own point that stays put as it turns
    std::optional<float> alpha;           // of a CanvasGroup, else an Image, on the target
    std::string then;                     // the state to play once this one ends
};

struct AnimationController {
    std::map<std::string, AnimationState> states;
    std::map<std::string, std::string> bools;     // flag -> state played when it turns true
    std::map<std::string, std::string> triggers;  // trigger -> state
};

// Throws std::runtime_error "POINTER: expected ..." for a malformed file.
AnimationController parseAnimationController(const std::string& text);

class AnimatorPlayer {
public:
    AnimatorPlayer(Engine& engine, std::filesystem::path contentDir);

    // Once a frame, after the engine's frame, with the frame's real time.
    void update(const std::vector<Animator*>& animators, float realSeconds);

private:
    struct Pose {
        glm::vec3 position{0.0f}, scale{1.0f};
        glm::quat rotation{1, 0, 0, 0};
    };
    struct Playing {
        std::string lastState;
        std::map<std::string, bool> lastBools;
        std::string state;  // playing, "" when still
        float elapsed = 0.0f;
        Pose from, to;  // `to` keeps the pose a track leaves alone as it was
        float fromAlpha = 1.0f;
        bool seen = false;
    };
    // Kept while the animator lives, also while it is switched off: a figure hidden in the
    // middle of a swing still swings back to its true rest when shown again.
    struct Homes {
        Handle<Animator> animator;
        std::map<std::string, Pose> poses;  // by target path
    };
    const AnimationController* controller(const std::string& name);
    void begin(Animator& animator, Playing& playing, const std::string& state);
    void advance(Animator& animator, Playing& playing, float dt);

    Engine& engine_;
    std::filesystem::path contentDir_;
    std::map<std::string, std::optional<AnimationController>> controllers_;
    std::map<std::uint64_t, Playing> playing_;
    std::map<std::uint64_t, Homes> homes_;
    std::size_t journalSeen_ = 0;  // the journal's recorded() when last read
};

}  // namespace digsite
