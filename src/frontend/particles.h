#pragma once
// The particle effects: each active ParticleEmitter streams particles from its object's
// world position; they live on here, outside the scene, so a puff of dust keeps drifting
// after the bucket that raised it has moved on or hidden its effect. Purely visual: the game
// never reads them, and they advance by real frame time so a paused game still shows the
// dust settling.
//
// Births use a fixed-seed generator, so a given sequence of frames always gives the same
// picture (the screenshot tests compare frames).

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/handle.h"

namespace digsite {

class ParticleEmitter;

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec4 color;
    float size = 0.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
    float growth = 0.0f;   // metres of size gained per second
    float gravity = 0.0f;  // m/s^2 downwards
};

// Cap on living particles: a level full of effects costs a bounded draw.
constexpr std::size_t kMaxParticles = 4000;

class ParticleField {
public:
    // Emits from every emitter given (active ones; the renderer's scene walk finds them),
    // then ages and moves every particle by dt, dropping the dead.
    void advance(const std::vector<const ParticleEmitter*>& emitters, float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    void clear();

private:
    void emit(const ParticleEmitter& emitter, const glm::vec3& origin);

    std::vector<Particle> particles_;
    // Fractional births owed to each emitter, so a low rate still emits at high frame rates.
    std::unordered_map<std::uint64_t, float> owed_;
    std::mt19937 random_{12345u};
};

}  // namespace digsite
