/*
 * Works out one frame of sound from the scene. Running loops are listed anew on each call under
 * keys built from object handles, while one-shots and joint motion come from comparing the scene
 * with what the call before stored in seen_ and poses_. Both maps are replaced on every call, so
 * update is meant to run once a frame: a second call on an unchanged scene finds no events and no
 * moving joints.
 */
#include "frontend/sound_scene.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <glm/geometric.hpp>

#include "frontend/scene_view.h"
#include "platform/input/input.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/camera.h"
#include "platform/render/hydraulic_joint.h"
#include "platform/render/hydraulic_ram.h"
#include "platform/render/speed_spin.h"
#include "platform/scene/game_object.h"
#include "platform/services/audio_source.h"
#include "platform/services/sound_cue.h"

namespace digsite {

namespace {

// Kinds of loop, in the key's top bits beside the object's handle.
constexpr std::uint64_t kEngineKind = 1ull << 62;
constexpr std::uint64_t kHydraulicKind = 2ull << 62;
constexpr std::uint64_t kAmbientKey = 3ull << 62;

// The generation is cut to 30 bits and sits above the 32-bit position of the index, which leaves
// bits 62 and 63 free for the kind. Generation 1 and index 5 give 0x100000005, and
// 0x4000000100000005 once marked as an engine.
std::uint64_t key(const Object& object) {
    const HandleId h = object.handleId();
    return (static_cast<std::uint64_t>(h.generation & 0x3fffffffu) << 32) | h.index;
}

// rfind with position 0 is a prefix test, so a source on the machine playing some other clip does
// not replace the engine.
std::string engineClip(const VehicleController& vehicle) {
    // A machine's own engine is the "engine..." clip of the sound source on its object.
    if (const auto* source = vehicle.gameObject().getComponent<AudioSource>())
        if (source->clip.rfind(SoundScene::kDefaultEngine, 0) == 0) return source->clip;
    return SoundScene::kDefaultEngine;
}

}  // namespace

// Gain falls with the inverse of distance: 28 m gives 0.5. The near branch also keeps zero metres
// out of the division.
float SoundScene::distanceGain(float metres) {
    constexpr float kNear = 14.0f;  // a follow camera's distance from its machine
    return metres <= kNear ? 1.0f : kNear / metres;
}

SoundFrame SoundScene::update(const SceneView& view, const Input& input, bool inLevel) {
    SoundFrame out;
    const bool hasListener = view.camera != nullptr;
    const glm::vec3 listener = hasListener ? view.camera->gameObject().position() : glm::vec3(0);
    auto at = [&](const GameObject& source) {
        return hasListener ? distanceGain(glm::length(source.position() - listener)) : 1.0f;
    };

    // Reverse is as loud as forward. The one axis value counts only for vehicles with canControl
    // set.
    const float throttle = std::clamp(std::fabs(input.axis("Vertical")), 0.0f, 1.0f);
    for (const VehicleController* v : view.vehicles) {
        if (!v->engineRunning) continue;
        const float share =
            std::clamp(std::fabs(v->speed()) / std::max(v->topSpeed, 0.1f), 0.0f, 1.0f);
        // The driver's foot is heard before the machine gathers speed.
        const float pedal = v->canControl ? throttle : 0.0f;
        // Idling gives rate 0.8 and gain 0.35. Half speed with full pedal gives 0.8 + 0.35 + 0.25
        // = 1.4 and 0.35 + 0.225 + 0.2 = 0.775, before distance. The gain shares add up to 1 at
        // most.
        out.loops.push_back({key(*v) | kEngineKind, engineClip(*v),
                             0.8f + 0.7f * share + 0.25f * pedal,
                             (0.35f + 0.45f * share + 0.2f * pedal) * at(v->gameObject()), false});
    }

    // A set, so a machine with several moving parts gets one whine and its loop key stays unique.
    std::set<const VehicleController*> working;
    for (const HydraulicRam* ram : view.rams)
        if (ram->isMoving())
            if (const VehicleController* v = machineOf(ram->gameObject())) working.insert(v);
    std::map<std::uint64_t, Pose> poses;
    for (const HydraulicJoint* joint : view.joints) {
        const GameObject& part = joint->gameObject();
        // Local pose, so driving the whole machine does not count as its joints working.
        const Pose now{part.localPosition(), part.localRotation()};
        const std::uint64_t k = key(*joint);
        poses[k] = now;
        auto before = poses_.find(k);
        if (before == poses_.end()) continue;
        // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half
        // the angle, so the limit is a turn of about 0.0028 radians between frames.
        const bool moved =
            glm::length(now.position - before->second.position) > 1e-5f ||
            std::fabs(glm::dot(now.rotation, before->second.rotation)) < 1.0f - 1e-6f;
        if (moved)
            if (const VehicleController* v = machineOf(part)) working.insert(v);
    }
    poses_ = std::move(poses);
    for (const VehicleController* v : working)
        out.loops.push_back(
            {key(*v) | kHydraulicKind, kHydraulics, 1.0f, 0.55f * at(v->gameObject()), false});

    if (inLevel) out.loops.push_back({kAmbientKey, kAmbient, 1.0f, 0.5f, true});

    std::map<std::uint64_t, Seen> now;
    for (const SoundCue* cue : view.cues) {
        const GameObject* watched = cue->watch.get();
        if (!watched) continue;
        const Seen state{watched->isActiveInHierarchy(), watched->childCount()};
        const std::uint64_t k = key(*cue);
        now[k] = state;
        auto before = seen_.find(k);
        // A cue first seen this frame only learns the state: a level's start is no event.
        if (before == seen_.end()) continue;
        const float gain = at(cue->gameObject());
        // An event whose clip name is empty stays silent. Loudness follows the cue's own object,
        // not the watched one.
        auto shot = [&](const std::string& clip) {
            if (!clip.empty()) out.shots.push_back({clip, gain});
        };
        if (state.active && !before->second.active) shot(cue->shown);
        if (!state.active && before->second.active) shot(cue->hidden);
        // Only the counts are compared: two children gained at once give one shot, and one swapped
        // for another gives none.
        if (state.children > before->second.children) shot(cue->gained);
        if (state.children < before->second.children) shot(cue->lost);
    }
    // Cues whose watched object is gone drop out here, and must learn the state again before they
    // can fire.
    seen_ = std::move(now);
    return out;
}

}  // namespace digsite
