#pragma once
// Marks a Renderer on the same object as a place the player must reach: the windowed
// renderer draws it translucent, unshadowed and glowing, its opacity pulsing between
// `minAlpha` and `maxAlpha` once every `pulseSeconds` of real time (so it keeps pulsing
// behind the pause panel, where the player looks for it).

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Highlight final : public Component {
    DIGSITE_COMPONENT(Highlight)
public:
    float pulseSeconds = 1.2f;
    float minAlpha = 0.25f;
    float maxAlpha = 0.65f;

    // The opacity at a moment of real time: a smooth wave starting at minAlpha.
    float alphaAt(double realSeconds) const;

    static void describe(TypeBuilder<Highlight>& type);
};

}  // namespace digsite
