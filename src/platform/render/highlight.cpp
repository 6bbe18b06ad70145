/*
 * Computes a highlight's opacity as a cosine wave over real time.
 */
#include "platform/render/highlight.h"

#include <cmath>

#include "platform/content/type_registry.h"

namespace digsite {

void Highlight::describe(TypeBuilder<Highlight>& type) {
    type.field("pulseSeconds", &Highlight::pulseSeconds)
        .field("minAlpha", &Highlight::minAlpha)
        .field("maxAlpha", &Highlight::maxAlpha);
}

float Highlight::alphaAt(double realSeconds) const {
    // Also catches NaN; a zero period would divide by zero below.
    if (!(pulseSeconds > 0.0f)) return maxAlpha;
    const double phase = std::fmod(realSeconds, static_cast<double>(pulseSeconds)) / pulseSeconds;
    // With the defaults, 0.6 s is phase 0.5, so wave is 1 and alpha 0.65.
    const float wave = 0.5f - 0.5f * static_cast<float>(std::cos(phase * 2.0 * 3.14159265358979));
    return minAlpha + (maxAlpha - minAlpha) * wave;
}

}  // namespace digsite
