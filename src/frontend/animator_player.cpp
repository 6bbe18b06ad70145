/*
 * Plays simple pose and alpha animations described in JSON files, one state at a time per
 * animator. Each frame, update compares every animator's state, bools and journalled triggers with
 * what it saw before, calls begin for each change and then advance to move the target. begin
 * captures the start and end poses, and advance blends between them and may chain to the next
 * state. Controllers are parsed once and cached; playing_ holds the running blends and homes_ the
 * poses that relative moves refer to.
 */
#include "frontend/animator_player.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/content/content_folders.h"
#include "platform/engine.h"
#include "platform/scene/euler.h"
#include "platform/services/animator.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace digsite {

namespace {

using Json = nlohmann::json;

[[noreturn]] void fail(const std::string& pointer, const std::string& expected) {
    throw std::runtime_error(pointer + ": expected " + expected);
}

glm::vec3 vec3At(const Json& j, const std::string& pointer) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
        fail(pointer, "[x, y, z]");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Needs the finished state table, since each name must lead to an existing state. A file with no
// states can therefore have no bools or triggers entries.
std::map<std::string, std::string> namesTo(const Json& j, const std::string& pointer,
                                           const std::map<std::string, AnimationState>& states) {
    if (!j.is_object()) fail(pointer, "an object of names to states");
    std::map<std::string, std::string> out;
    for (const auto& [name, state] : j.items()) {
        if (!state.is_string() || !states.count(state.get<std::string>()))
            fail(pointer + "/" + name, "the name of a state of this file");
        out[name] = state.get<std::string>();
    }
    return out;
}

std::uint64_t key(const Animator& a) {
    const HandleId h = a.handleId();
    // With the generation in the upper half, two handles that share an index but not a generation
    // get different keys, so one does not inherit the other's playback.
    return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

float easeInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Slow at both ends: 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 stays 0.5. The clamp makes any
    // overrun exactly 1, which advance takes as the end.
    return t * t * (3.0f - 2.0f * t);
}

float alphaOf(const GameObject& o) {
    // A CanvasGroup goes before an Image, in the same order as in setAlpha, so a fade starts from
    // the value it will write.
    if (auto* g = o.getComponent<CanvasGroup>()) return g->alpha;
    if (auto* i = o.getComponent<Image>()) return i->color.w;
    return 1.0f;
}

void setAlpha(GameObject& o, float alpha) {
    if (auto* g = o.getComponent<CanvasGroup>())
        g->alpha = alpha;
    else if (auto* i = o.getComponent<Image>())
        i->color.w = alpha;
}

}  // namespace

AnimationController parseAnimationController(const std::string& text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw std::runtime_error(std::string("/: not JSON (") + e.what() + ")");
    }
    if (!json.is_object()) fail("/", "an object");
    // Unknown keys are refused here and in each state, so a misspelt one is reported instead of
    // being ignored.
    for (const auto& [key, value] : json.items())
        if (key != "states" && key != "bools" && key != "triggers")
            fail("/" + key, "no key \"" + key + "\" here (states, bools, triggers)");
    AnimationController c;
    if (json.contains("states")) {
        if (!json["states"].is_object()) fail("/states", "an object of states");
        for (const auto& [name, s] : json["states"].items()) {
            const std::string at = "/states/" + name;
            if (!s.is_object()) fail(at, "an object");
            AnimationState state;
            for (const auto& [field, value] : s.items()) {
                const std::string f = at + "/" + field;
                if (field == "seconds") {
                    if (!value.is_number() || value.get<float>() < 0) fail(f, "seconds, 0 or more");
                    state.seconds = value.get<float>();
                } else if (field == "target") {
                    if (!value.is_string()) fail(f, "a path below the animator's object");
                    state.target = value.get<std::string>();
                } else if (field == "position") {
                    state.position = vec3At(value, f);
                } else if (field == "rotation") {
                    state.rotation = vec3At(value, f);
                } else if (field == "scale") {
                    state.scale = vec3At(value, f);
                } else if (field == "move") {
                    state.move = vec3At(value, f);
                } else if (field == "turn") {
                    state.turn = vec3At(value, f);
                } else if (field == "pivot") {
                    state.pivot = vec3At(value, f);
                } else if (field == "alpha") {
                    if (!value.is_number()) fail(f, "a number from 0 to 1");
                    state.alpha = std::clamp(value.get<float>(), 0.0f, 1.0f);
                } else if (field == "then") {
                    if (!value.is_string()) fail(f, "a state name");
                    state.then = value.get<std::string>();
                } else {
                    fail(f, "no key \"" + field +
                                "\" here (seconds, target, position, move, rotation, turn, "
                                "pivot, scale, alpha, then)");
                }
            }
            // Two answers to where the target goes would leave one silently unused.
            if (state.position && state.move) fail(at + "/move", "either position or move");
            if (state.rotation && state.turn) fail(at + "/turn", "either rotation or turn");
            if (state.pivot && !state.rotation && !state.turn)
                fail(at + "/pivot", "a rotation or turn to pivot about it");
            c.states[name] = state;
        }
        // Checked only after all states are read, so `then` may name a state further down the
        // file.
        for (const auto& [name, s] : c.states)
            if (!s.then.empty() && !c.states.count(s.then))
                fail("/states/" + name + "/then", "the name of a state of this file");
    }
    if (json.contains("bools")) c.bools = namesTo(json["bools"], "/bools", c.states);
    if (json.contains("triggers")) c.triggers = namesTo(json["triggers"], "/triggers", c.states);
    return c;
}

AnimatorPlayer::AnimatorPlayer(Engine& engine, std::filesystem::path contentDir)
    : engine_(engine), contentDir_(std::move(contentDir)) {}

const AnimationController* AnimatorPlayer::controller(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = controllers_.find(name);
    if (it == controllers_.end()) {
        std::optional<AnimationController> loaded;
        const std::filesystem::path relative =
            std::filesystem::path("animations") / (name + ".json");
        // If the search finds nothing, the path in the content folder is still used, so that the
        // warning can name a file.
        const std::filesystem::path file =
            findContentFile(contentSearchPath(contentDir_), {relative})
                .value_or(contentDir_ / relative);
        std::ifstream in(file);
        if (!in) {
            engine_.log().warning("animation controller \"" + name + "\": no file " +
                                  file.string());
        } else {
            std::stringstream text;
            text << in.rdbuf();
            try {
                loaded = parseAnimationController(text.str());
            } catch (const std::exception& e) {
                engine_.log().warning(file.string() + ": " + e.what());
            }
        }
        // A failed load is cached as an empty entry. The warning thus comes once and not every
        // frame, and a file repaired during the run is not read again.
        it = controllers_.emplace(name, std::move(loaded)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// An unknown state or a missing target returns before `p` is changed, so whatever was playing
// carries on.
void AnimatorPlayer::begin(Animator& animator, Playing& p, const std::string& state) {
    const AnimationController* c = controller(animator.controller);
    if (!c) return;
    auto it = c->states.find(state);
    if (it == c->states.end()) return;
    GameObject* target = it->second.target.empty() ? &animator.gameObject()
                                                   : animator.gameObject().find(it->second.target);
    if (!target) {
        engine_.log().warning("animation state \"" + state + "\" of " +
                              animator.gameObject().path() + ": no object \"" + it->second.target +
                              "\" below it");
        return;
    }
    const AnimationState& s = it->second;
    p.state = state;
    p.elapsed = 0.0f;
    // Starting from the present pose lets one state interrupt another halfway without a jump.
    p.from = {target->localPosition(), target->localScale(), target->localRotation()};
    p.fromAlpha = alphaOf(*target);
    Homes& homes = homes_[key(animator)];
    homes.animator = handleOf(animator);
    // try_emplace keeps the first pose seen for this target. Relative moves start from that home
    // and do not add up: with an unrotated home at x = 0, a move of 2 along x played twice ends at
    // 2, not 4.
    const Pose& home = homes.poses.try_emplace(s.target, p.from).first->second;
    p.to = p.from;
    if (s.position) p.to.position = *s.position;
    // The offset is turned by the home rotation, so it runs along the object's own axes at home.
    if (s.move) p.to.position = home.position + home.rotation * *s.move;
    if (s.rotation) p.to.rotation = quatFromEuler(*s.rotation);
    if (s.turn) p.to.rotation = home.rotation * quatFromEuler(*s.turn);
    if (s.scale) p.to.scale = *s.scale;
}

void AnimatorPlayer::advance(Animator& animator, Playing& p, float dt) {
    const AnimationController* c = controller(animator.controller);
    if (!c || p.state.empty()) return;
    const AnimationState& s = c->states.at(p.state);
    GameObject* target =
        s.target.empty() ? &animator.gameObject() : animator.gameObject().find(s.target);
    // The target may have gone since begin found it; playback then simply stops.
    if (!target) {
        p.state.clear();
        return;
    }
    p.elapsed += dt;
    // A state of 0 seconds reaches its end on its first advance. Otherwise 0.5 of 2 seconds is a
    // quarter of the time and 0.156 of the way.
    const float t = s.seconds > 0 ? easeInOut(p.elapsed / s.seconds) : 1.0f;
    const glm::quat rotation = glm::slerp(p.from.rotation, p.to.rotation, t);
    const glm::vec3 scale = glm::mix(p.from.scale, p.to.scale, t);
    glm::vec3 position = glm::mix(p.from.position, p.to.position, t);
    // Shifts the position so that the pivot point stays put while the object turns and scales
    // about it. For pivot (1, 0, 0), unit scale and a quarter turn that carries it to (0, 1, 0),
    // the final shift is (1, -1, 0).
    if (s.pivot)
        position += p.from.rotation * (p.from.scale * *s.pivot) - rotation * (scale * *s.pivot);
    // Only the channels the state names are written, leaving the rest to other code. A pivot also
    // needs the position, because turning about it moves the origin.
    if (s.position || s.move || s.pivot) target->setLocalPosition(position);
    if (s.rotation || s.turn) target->setLocalRotation(rotation);
    if (s.scale) target->setLocalScale(scale);
    if (s.alpha) setAlpha(*target, p.fromAlpha + (*s.alpha - p.fromAlpha) * t);
    if (t >= 1.0f) {
        const std::string next = s.then;
        // Cleared first, so the animator is idle if the next state cannot begin. That state starts
        // at zero elapsed time and advances in the next update, so even a loop of 0-second states
        // cannot hang a frame.
        p.state.clear();
        if (!next.empty()) begin(animator, p, next);
    }
}

void AnimatorPlayer::update(const std::vector<Animator*>& animators, float realSeconds) {
    // Triggers since the last frame, by the path of the animator's object.
    std::multimap<std::string, std::string> triggered;
    // Counted, not indexed: the journal of a window drops its oldest calls.
    const auto& calls = engine_.journal().calls();
    // Capped by what the journal still holds: with 120 recorded, 100 seen and 15 kept, 20 calls
    // are new but only the 15 kept ones can be read.
    const std::size_t fresh = std::min(engine_.journal().recorded() - journalSeen_, calls.size());
    for (std::size_t i = calls.size() - fresh; i < calls.size(); ++i) {
        const std::string& call = calls[i];
        static constexpr std::string_view kTrigger = "animator.trigger ";
        if (call.compare(0, kTrigger.size(), kTrigger) != 0) continue;
        // The last space divides path from trigger, so a path may contain spaces: "Menu/Play
        // Button Show" gives "Menu/Play Button" and "Show".
        const std::size_t space = call.rfind(' ');
        // Passes over a call with no path, where the last space is the one that ends the prefix.
        if (space <= kTrigger.size()) continue;
        triggered.emplace(call.substr(kTrigger.size(), space - kTrigger.size()),
                          call.substr(space + 1));
    }
    journalSeen_ = engine_.journal().recorded();

    // Rebuilt from this frame's list, so an animator missing from it loses its playback and counts
    // as unseen if it returns.
    std::map<std::uint64_t, Playing> still;
    for (Animator* a : animators) {
        const AnimationController* c = controller(a->controller);
        if (!c) continue;
        Playing p = playing_.count(key(*a)) ? playing_[key(*a)] : Playing{};
        const std::string& current = a->currentState();
        // The first sight of an animator only records where it stands: the default state
        // is how the content authored the object.
        if (p.seen && current != p.lastState) begin(*a, p, current);
        // Only a change from off to on starts a state; switching off starts nothing. The first
        // sight just records the flags. A later begin replaces an earlier one in the same frame,
        // so a bool wins over a state change and a trigger over both.
        for (const auto& [flag, state] : c->bools) {
            const bool on = a->getBool(flag);
            if (p.seen && on && !p.lastBools[flag]) begin(*a, p, state);
            p.lastBools[flag] = on;
        }
        auto [from, to] = triggered.equal_range(a->gameObject().path());
        for (auto it = from; it != to; ++it)
            if (auto t = c->triggers.find(it->second); t != c->triggers.end())
                begin(*a, p, t->second);
        p.lastState = current;
        p.seen = true;
        // Runs after the checks above, so a state begun in this frame already moves in it.
        advance(*a, p, realSeconds);
        still.emplace(key(*a), std::move(p));
    }
    playing_ = std::move(still);
    // Home poses go only when the animator itself is gone, so one that was merely absent from the
    // list keeps its original reference.
    std::erase_if(homes_, [](const auto& entry) { return !entry.second.animator; });
}

}  // namespace digsite
