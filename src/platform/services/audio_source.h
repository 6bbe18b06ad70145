#pragma once
// A sound emitter on an object. Fields: `clip`, the sound's asset name. Scripts set the clip
// and call play(); the audio service does the playing (and the journaling).

#include <string>

#include "platform/scene/component.h"

namespace digsite {

class AudioSource final : public Component {
    DIGSITE_COMPONENT(AudioSource)
public:
    std::string clip;

    // Plays `clip` through the audio service; an engine without one reports an error.
    void play();
};

}  // namespace digsite
