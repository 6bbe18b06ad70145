#include "platform/tween/tweener.h"

#include <algorithm>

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

TweenId Tweener::add(GameObject& target, TweenProperty property, const glm::vec3& to, float seconds,
                     Options options) {
    Tween tween{nextId_++, target.handle(),        property,    target.localPosition(),
                to,        target.localRotation(), {},          std::max(0.0f, seconds),
                0.0f,      std::move(options),     std::nullopt};
    switch (property) {
        case TweenProperty::Rotation:
            tween.toRotation = quatFromEuler(to);
            break;
        case TweenProperty::Scale:
            tween.from = target.localScale();
            break;
        default:
            break;
    }
    const TweenId id = tween.id;
    (advancing_ ? started_ : tweens_).push_back(std::move(tween));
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
    if (!tween->done) tween->done.emplace();
    return *tween->done;
}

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
        case TweenProperty::Rotation:
            // glm::slerp turns the shortest way; the end sets the target exactly.
            object.setLocalRotation(eased >= 1.0f
                                        ? tween.toRotation
                                        : glm::slerp(tween.fromRotation, tween.toRotation, eased));
            break;
        case TweenProperty::Scale:
            object.setLocalScale(glm::mix(tween.from, tween.to, eased));
            break;
    }
}

void Tweener::advance(float deltaSeconds) {
    advancing_ = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Tween& tween = tweens_[i];
        auto* object = static_cast<GameObject*>(HandleTable::lookup(tween.target));
        if (!object) continue;  // its object is gone: dropped without completion
        tween.elapsed += deltaSeconds;
        const float t = tween.seconds > 0.0f ? std::min(1.0f, tween.elapsed / tween.seconds) : 1.0f;
        if (t < 1.0f) {
            apply(*object, tween, applyEase(tween.options.ease, t));
            if (kept != i) {
                tweens_[kept] = std::move(tween);
                tweens_[i].id = 0;
            }
            ++kept;
            continue;
        }
        apply(*object, tween, 1.0f);
        // Moved out first: the completion action may start tweens, and it must see this one
        // as finished.
        Tween finished = std::move(tween);
        tween.id = 0;
        if (finished.options.onComplete) {
            const auto* owner =
                static_cast<const Component*>(HandleTable::lookup(finished.options.owner));
            // The action belongs to the script that started the tween; with that script gone
            // it has nothing left to act for (and would reach freed memory).
            const bool ownerGone = finished.options.owner.index != 0 && !owner;
            if (!ownerGone) engine_.guarded(owner, "tween completion", finished.options.onComplete);
        }
        if (finished.done) finished.done->fire();
    }
    tweens_.resize(kept);
    advancing_ = false;
    for (Tween& t : started_) tweens_.push_back(std::move(t));
    started_.clear();
}

}  // namespace digsite
