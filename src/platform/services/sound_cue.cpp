/*
 * Registers the fields of the cue by name: the watched object as a plain field, the four clip
 * names as assets.
 */
#include "platform/services/sound_cue.h"

#include "platform/content/type_registry.h"

namespace digsite {

void SoundCue::describe(TypeBuilder<SoundCue>& type) {
    type.field("watch", &SoundCue::watch)
        .asset("shown", &SoundCue::shown)
        .asset("hidden", &SoundCue::hidden)
        .asset("gained", &SoundCue::gained)
        .asset("lost", &SoundCue::lost);
}

}  // namespace digsite
