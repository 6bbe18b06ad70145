#include "frontend/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/render/particle_emitter.h"
#include "platform/scene/game_object.h"

namespace digsite {

namespace {

std::uint64_t key(const ParticleEmitter& e) {
    const HandleId h = e.handleId();
    return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

}  // namespace

void ParticleField::clear() {
    particles_.clear();
    owed_.clear();
}

void ParticleField::advance(const std::vector<const ParticleEmitter*>& emitters, float dt) {
    if (dt < 0) dt = 0;
    std::unordered_map<std::uint64_t, float> owed;
    for (const ParticleEmitter* e : emitters) {
        const std::uint64_t k = key(*e);
        float due = (owed_.count(k) ? owed_[k] : 0.0f) + std::max(e->rate, 0.0f) * dt;
        const glm::vec3 origin = e->gameObject().position();
        while (due >= 1.0f) {
            emit(*e, origin);
            due -= 1.0f;
        }
        owed[k] = due;
    }
    // Emitters gone or hidden forget what they owed.
    owed_ = std::move(owed);

    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= p.gravity * dt;
        // Air slows the light puffs; water and gravel keep their momentum.
        if (p.gravity == 0.0f) p.velocity *= std::exp(-0.8f * dt);
        p.position += p.velocity * dt;
        p.size += p.growth * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (particles_.size() > kMaxParticles)
        particles_.erase(
            particles_.begin(),
            particles_.begin() + static_cast<std::ptrdiff_t>(particles_.size() - kMaxParticles));
}

void ParticleField::emit(const ParticleEmitter& e, const glm::vec3& origin) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const glm::vec3 jitter(unit(random_), unit(random_), unit(random_));
    Particle p;
    p.color = e.color;
    p.size = std::max(e.size, 0.01f);
    p.position = origin + jitter * (p.size * 0.5f);
    const float speed = std::max(e.speed, 0.0f);
    if (e.effect == "water") {
        // A jet thrown up and out, falling back under gravity.
        p.velocity = glm::vec3(jitter.x * 0.25f, 1.0f, jitter.z * 0.25f) * speed;
        p.gravity = 9.81f;
        p.lifetime = 1.2f + 0.3f * unit(random_);
        p.growth = 0.1f;
    } else if (e.effect == "pour") {
        // A stream from the chute, straight down with a little spread.
        p.velocity = glm::vec3(jitter.x * 0.1f, -1.0f, jitter.z * 0.1f) * speed;
        p.gravity = 9.81f;
        p.lifetime = 0.8f + 0.2f * unit(random_);
        p.growth = 0.0f;
    } else if (e.effect == "snow") {
        // Flakes thrown up off the blade, falling back slowly; they keep their size, so they
        // read as snow rather than the growing puffs of dust.
        p.velocity =
            glm::vec3(jitter.x * 0.6f, 1.0f + 0.5f * std::fabs(jitter.y), jitter.z * 0.6f) * speed;
        p.gravity = 3.0f;
        p.lifetime = 1.4f + 0.3f * unit(random_);
        p.growth = 0.0f;
    } else {
        // Dust: puffs that spread sideways and drift up as they grow and fade.
        p.velocity = glm::vec3(jitter.x, 0.6f + 0.4f * std::fabs(jitter.y), jitter.z) * speed;
        p.lifetime = 1.6f + 0.5f * unit(random_);
        p.growth = p.size * 0.9f;
    }
    particles_.push_back(p);
}

}  // namespace digsite
