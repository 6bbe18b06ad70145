#pragma once
// Drives an object's animation: bool parameters, triggers and named states. Fields: `bools`
// (the parameters and their values), `states` (the state names; the first is the default
// state), `controller` (the animation set's name, project-defined). Headless there is
// nothing to animate: every operation is journaled and the parameters and the current state
// stay readable, which is what the scripts and the windowed renderer look at.

#include <map>
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace digsite {

class Animator final : public Component {
    DIGSITE_COMPONENT(Animator)
public:
    std::map<std::string, bool> bools;
    std::vector<std::string> states;
    std::string controller;

    // Journals "animator.bool PATH NAME true|false"; an unknown name becomes a parameter.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    // Journals "animator.trigger PATH NAME".
    void setTrigger(const std::string& name);
    // Journals "animator.play PATH STATE" and makes STATE current. With `states` listed, a
    // state not among them leaves the current state as it was, with one warning line.
    void play(const std::string& state);
    // The state last played, else the first of `states`, else "".
    const std::string& currentState() const;

private:
    std::string current_;
    bool played_ = false;
};

}  // namespace digsite
