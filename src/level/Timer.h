#pragma once
// The level countdown: shows the seconds left on a label, one tick a second of game time
// (so pause and the briefing panel hold it), and ends the game once it has run out.
// Level content sets: `time` (the level's starting seconds) and `timeTxt` (the label; its
// parent object is the countdown's panel, shown at start).

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class Text;
template <class T>
class TypeBuilder;

class Timer final : public Behaviour {
    DIGSITE_COMPONENT(Timer)
public:
    int time = 0;
    Ref<Text> timeTxt;

    void Start() override;

    // One tick: counts down while time is left; at 0 shows "0" and calls GameOver, on this
    // and every later tick (the game manager acts on the first call only).
    void UpdateTime();

    static void describe(TypeBuilder<Timer>& type);
};

}  // namespace digsite
