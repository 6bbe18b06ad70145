/*
 * Journals playback requests by the source's object path and tracks one pause flag, which play()
 * neither checks nor changes, so repeated pauses do not nest.
 */
#include "platform/services/audio.h"

#include "platform/engine.h"
#include "platform/services/audio_source.h"

namespace digsite {

void HeadlessAudio::play(AudioSource& source) {
    engine_.journal().record("audio.play " + source.gameObject().path());
}

void HeadlessAudio::pauseAll() {
    engine_.journal().record("audio.pauseAll");
    paused_ = true;
}

void HeadlessAudio::resumeAll() {
    engine_.journal().record("audio.resumeAll");
    paused_ = false;
}

}  // namespace digsite
