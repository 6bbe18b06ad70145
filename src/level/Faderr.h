#pragma once
// A fade cover: fades in, holds for some seconds of game time and fades out again, through
// the "FadeIN" and "FadeOut" flags of the animator on its own object (whose states run the
// fade pictures). The van parking of level 3 calls FadeMe during its scene change.
// Level content sets no fields: the object carries an Animator with both flags.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Faderr final : public Behaviour {
    DIGSITE_COMPONENT(Faderr)
public:
    void FadeMe(int time);

    static void describe(TypeBuilder<Faderr>& type);

private:
    Routine fadeOutAfter(int time);
};

}  // namespace digsite
