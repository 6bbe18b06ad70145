#pragma once
// The instruction popup: shows a line of guidance for some seconds of real time, then hides
// itself. The start-up components and the mission scripts call ShowInst.
// Level content sets no fields: the popup's object carries an Image (the background) and
// has, as child 0, an object with a Text label. Content authors it hidden (image disabled,
// child 0 inactive).

#include <string>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class RunTimeInst final : public Behaviour {
    DIGSITE_COMPONENT(RunTimeInst)
public:
    // Shows Inst for `time` seconds of real time, so an instruction still runs out behind a
    // pause or the briefing panel. A later call does not cancel an earlier close: each close
    // hides the popup at its own moment, whatever it shows by then.
    void ShowInst(std::string Inst, int time);

    static void describe(TypeBuilder<RunTimeInst>& type);

private:
    Routine closeAfter(int time);
};

}  // namespace digsite
