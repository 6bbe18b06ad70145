#pragma once
// A sound the window plays when a part of the scene changes the way the player sees it: the
// object `watch` appears (`shown`) or goes (`hidden`), or gains (`gained`) or loses (`lost`) a
// child, e.g. a bucket's load shows on a dig and goes on a dump, a magnet's holder gains the
// pipe it catches. Each field is a clip name; an empty one plays nothing. The window compares
// the watched object with what it saw the frame before and plays the clip from where the
// cue's object is; headless runs keep the cue as data. Cues are effects of the window's own
// and never go through the scripts' audio service, so they add nothing to the call journal.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class GameObject;
template <class T>
class TypeBuilder;

class SoundCue final : public Component {
    DIGSITE_COMPONENT(SoundCue)
public:
    Ref<GameObject> watch;
    std::string shown;
    std::string hidden;
    std::string gained;
    std::string lost;

    static void describe(TypeBuilder<SoundCue>& type);
};

}  // namespace digsite
