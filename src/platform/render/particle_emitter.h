#pragma once
// Marks an object as a visual effect: while the object is active the windowed renderer
// streams particles from it (headless runs keep it as data). The scripts show and hide the
// effect by activating its object, as they do with the dust under a bucket.
// Fields: `effect` ("dust" puffs that rise and spread, "water" a jet that falls back,
// "pour" a stream that falls straight down, "snow" flakes thrown up off a blade that drift
// back down), `color`, `rate` (particles per second),
// `size` (metres across at birth), `speed` (metres per second at birth).

#include <string>

#include <glm/vec4.hpp>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class ParticleEmitter final : public Component {
    DIGSITE_COMPONENT(ParticleEmitter)
public:
    std::string effect = "dust";
    glm::vec4 color{0.55f, 0.45f, 0.33f, 0.8f};
    float rate = 30.0f;
    float size = 0.4f;
    float speed = 1.5f;

    static void describe(TypeBuilder<ParticleEmitter>& type);
};

}  // namespace digsite
