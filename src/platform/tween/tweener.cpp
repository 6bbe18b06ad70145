#include "platform/tween/tweener.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/engine.h"
#include "platform/scene/euler.h"

namespace digsite {

float applyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            break;
    }
    return 1.0f - (1.0f - t) * (1.0f - t);
}

std::uint32_t Tweener::newEnd() {
    if (!freeEnds_.empty()) {
        const std::uint32_t index = freeEnds_.back();
        freeEnds_.pop_back();
        return index;
    }
    ends_.emplace_back();
    return static_cast<std::uint32_t>(ends_.size() - 1);
}

Tweener::End Tweener::takeEnd(std::uint32_t index) {
    End end = std::move(ends_[index]);
    ends_[index] = {};
    freeEnds_.push_back(index);
    return end;
}

TweenId Tweener::add(GameObject& target, TweenProperty property, const glm::vec3& to, float seconds,
                     Options options) {
    Tween tween{
        nextId_++, target.handle(),        property, options.ease,           target.localPosition(),
        to,        target.localRotation(), {},       std::max(0.0f, seconds)};
    if (options.onComplete) {
        tween.end = newEnd();
        ends_[tween.end].onComplete = std::move(options.onComplete);
        ends_[tween.end].owner = options.owner;
    }
    switch (property) {
        case TweenProperty::Rotation: {
            tween.toRotation = quatFromEuler(to);
            // glm::slerp's own steps, done once rather than every frame.
            tween.towards = tween.toRotation;
            float cosTheta = glm::dot(tween.fromRotation, tween.toRotation);
            if (cosTheta < 0.0f) {
                tween.towards = -tween.toRotation;
                cosTheta = -cosTheta;
            }
            if (cosTheta <= 1.0f - glm::epsilon<float>()) {
                tween.angle = std::acos(cosTheta);
                // sin((1 - t) a) x + sin(t a) z over sin a is cos(t a) x + sin(t a) across.
                tween.across =
                    (tween.towards - cosTheta * tween.fromRotation) / std::sin(tween.angle);
            }
            break;
        }
        case TweenProperty::Scale:
            tween.from = target.localScale();
            break;
        default:
            break;
    }
    const TweenId id = tween.id;
    (advancing_ ? started_ : tweens_).push_back(tween);
    return id;
}

TweenId Tweener::moveLocal(GameObject& target, const glm::vec3& to, float seconds,
                           Options options) {
    return add(target, TweenProperty::Position, to, seconds, std::move(options));
}

TweenId Tweener::moveLocalAxis(GameObject& target, int axis, float to, float seconds,
                               Options options) {
    glm::vec3 goal = target.localPosition();
    goal[axis] = to;
    const TweenProperty property = axis == 0   ? TweenProperty::PositionX
                                   : axis == 1 ? TweenProperty::PositionY
                                               : TweenProperty::PositionZ;
    return add(target, property, goal, seconds, std::move(options));
}

TweenId Tweener::rotateLocal(GameObject& target, const glm::vec3& toDegrees, float seconds,
                             Options options) {
    return add(target, TweenProperty::Rotation, toDegrees, seconds, std::move(options));
}

TweenId Tweener::scaleLocal(GameObject& target, const glm::vec3& to, float seconds,
                            Options options) {
    return add(target, TweenProperty::Scale, to, seconds, std::move(options));
}

Tweener::Tween* Tweener::find(TweenId id) {
    if (id == 0) return nullptr;  // the mark of an ended tween
    for (auto* list : {&tweens_, &started_})
        for (Tween& t : *list)
            if (t.id == id) return &t;
    return nullptr;
}

bool Tweener::isRunning(TweenId id) const {
    return const_cast<Tweener*>(this)->find(id) != nullptr;
}

Signal Tweener::completion(TweenId id) {
    Tween* tween = find(id);
    if (!tween) {
        Signal over;  // already finished (or never was): waiting does not suspend
        over.fire();
        return over;
    }
    if (tween->end == kNoEnd) tween->end = newEnd();
    End& end = ends_[tween->end];
    if (!end.done) end.done.emplace();
    return *end.done;
}

namespace {

// Sine and cosine of an angle from 0 to a quarter turn (a turn the shortest way is at most
// half a turn of the quaternion, whose half-angle this is), as their series to the twelfth
// power: within 1e-7 of std::sin and std::cos there, without the library's range reduction,
// which was a fifth of a frame of rotation tweens.
void quarterTurnSinCos(float x, float& s, float& c) {
    const float x2 = x * x;
    s = x *
        (1.0f + x2 * (-1.0f / 6 +
                      x2 * (1.0f / 120 +
                            x2 * (-1.0f / 5040 + x2 * (1.0f / 362880 + x2 * (-1.0f / 39916800))))));
    c = 1.0f +
        x2 * (-0.5f +
              x2 * (1.0f / 24 +
                    x2 * (-1.0f / 720 +
                          x2 * (1.0f / 40320 + x2 * (-1.0f / 3628800 + x2 * (1.0f / 479001600))))));
}

}  // namespace

void Tweener::apply(GameObject& object, const Tween& tween, float eased) {
    switch (tween.property) {
        case TweenProperty::Position:
            object.setLocalPosition(glm::mix(tween.from, tween.to, eased));
            break;
        case TweenProperty::PositionX:
        case TweenProperty::PositionY:
        case TweenProperty::PositionZ: {
            const int axis =
                static_cast<int>(tween.property) - static_cast<int>(TweenProperty::PositionX);
            glm::vec3 p = object.localPosition();
            p[axis] = glm::mix(tween.from[axis], tween.to[axis], eased);
            object.setLocalPosition(p);
            break;
        }
        case TweenProperty::Rotation: {
            // As glm::slerp turns, the shortest way; the end sets the target exactly.
            if (eased >= 1.0f) {
                object.setLocalRotation(tween.toRotation);
                break;
            }
            const glm::quat& x = tween.fromRotation;
            const glm::quat& z = tween.towards;
            if (tween.angle < 0.0f)
                object.setLocalRotation(
                    glm::quat(glm::mix(x.w, z.w, eased), glm::mix(x.x, z.x, eased),
                              glm::mix(x.y, z.y, eased), glm::mix(x.z, z.z, eased)));
            else {
                float c = 0.0f, s = 0.0f;
                quarterTurnSinCos(eased * tween.angle, s, c);
                object.setLocalRotation(c * x + s * tween.across);
            }
            break;
        }
        case TweenProperty::Scale:
            object.setLocalScale(glm::mix(tween.from, tween.to, eased));
            break;
    }
}

void Tweener::advance(float deltaSeconds) {
    advancing_ = true;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = tweens_[i];
        if (tween.id == 0) continue;  // ended: a gap until the next compaction
        auto* object = tween.target.get();
        if (!object) {  // its object is gone: dropped without completion
            tween.id = 0;
            ++gaps_;
            if (tween.end != kNoEnd) takeEnd(tween.end);
            continue;
        }
        tween.elapsed += deltaSeconds;
        // Frame times summed in floats fall short of a length they meet exactly (a hundred
        // steps of 0.02 s make 1.9999996 s): within a hundred-thousandth of its length a tween
        // is over, or it would end a frame late.
        const float t = tween.seconds > 0.0f && tween.elapsed < tween.seconds * (1.0f - 1e-5f)
                            ? tween.elapsed / tween.seconds
                            : 1.0f;
        if (t < 1.0f) {
            apply(*object, tween, applyEase(tween.ease, t));
            continue;
        }
        apply(*object, tween, 1.0f);
        // Out of the running first: the completion action may start tweens, and it must see
        // this one as finished.
        tween.id = 0;
        ++gaps_;
        if (tween.end == kNoEnd) continue;
        End end = takeEnd(tween.end);
        if (end.onComplete) {
            const auto* owner = end.owner.get();
            // The action belongs to the script that started the tween; with that script gone
            // it has nothing left to act for (and would reach freed memory).
            const bool ownerGone = end.owner.index() != 0 && !owner;
            if (!ownerGone) engine_.guarded(owner, "tween completion", end.onComplete);
        }
        if (end.done) end.done->fire();
    }
    // Closing the gaps moves every tween behind them; done when they are a quarter of the
    // array, that costs a frame a few copies per ended tween rather than one per tween.
    if (gaps_ * 4 > tweens_.size()) {
        std::erase_if(tweens_, [](const Tween& t) { return t.id == 0; });
        gaps_ = 0;
    }
    advancing_ = false;
    tweens_.insert(tweens_.end(), started_.begin(), started_.end());
    started_.clear();
}

}  // namespace digsite
