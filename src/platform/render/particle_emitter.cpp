/*
 * Registers the emitter's five fields under the names content uses; `effect` goes through
 * `choice`, which is given the four effect names.
 */
#include "platform/render/particle_emitter.h"

#include "platform/content/type_registry.h"

namespace digsite {

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& type) {
    type.choice("effect", &ParticleEmitter::effect, {"dust", "water", "pour", "snow"})
        .field("color", &ParticleEmitter::color)
        .field("rate", &ParticleEmitter::rate)
        .field("size", &ParticleEmitter::size)
        .field("speed", &ParticleEmitter::speed);
}

}  // namespace digsite
