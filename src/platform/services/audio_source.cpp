/*
 * Hands the whole source to the engine's audio service for playing.
 */
#include "platform/services/audio_source.h"

#include "platform/engine.h"
#include "platform/services/services.h"

namespace digsite {

void AudioSource::play() {
    engine().services().audio->play(*this);
}

}  // namespace digsite
