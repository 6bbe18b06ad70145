/*
 * Keeps an object's animation parameters and current state readable while journaling each change
 * asked for. Triggers are journaled but leave no state behind.
 */
#include "platform/services/animator.h"

#include <algorithm>

#include "platform/engine.h"

namespace digsite {

void Animator::setBool(const std::string& name, bool value) {
    engine().journal().record("animator.bool " + gameObject().path() + " " + name +
                              (value ? " true" : " false"));
    bools[name] = value;
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools.find(name);
    // An unknown name reads as false and, unlike indexing with [], is not added to the map.
    return it != bools.end() && it->second;
}

void Animator::setTrigger(const std::string& name) {
    engine().journal().record("animator.trigger " + gameObject().path() + " " + name);
}

void Animator::play(const std::string& state) {
    engine().journal().record("animator.play " + gameObject().path() + " " + state);
    // The request is journaled even when refused here. An empty states list accepts any name.
    if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
        engine().log().warning("Animator on " + gameObject().path() + " has no state \"" + state +
                               "\"; it stays in \"" + currentState() + "\"");
        return;
    }
    current_ = state;
    played_ = true;
}

const std::string& Animator::currentState() const {
    // Static because the function returns a reference, which must outlive the call. Testing
    // played_ rather than an empty current_ lets a played state named "" count.
    static const std::string kNone;
    if (played_) return current_;
    return states.empty() ? kNone : states.front();
}

}  // namespace digsite
