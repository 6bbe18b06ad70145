#pragma once
// What the two pipe-series scripts (PipeLoading, PipeUnloading) share: the fixed pose a
// series pipe hangs in under the magnet's parent, and the timings.

#include <glm/vec3.hpp>

#include "missions/pipes/carry_steps.h"
#include "platform/scene/component.h"

namespace digsite::missions {

constexpr glm::vec3 kSeriesHangPosition{-0.24f, -3.11f, 0.0f};
constexpr glm::vec3 kSeriesHangRotation{0.0f, 0.0f, 0.0f};
constexpr float kSeriesPickUpSeconds = 1.0f;
constexpr float kSeriesSetDownSeconds = 1.0f;

// Attaches the script's pipe under the magnet's parent in the series' hanging pose.
inline void hangOnMagnet(Behaviour& pipe, GameObject& magnet) {
    attach(pipe, pipe.gameObject(), parentOf(magnet, "the magnet's arm"), kSeriesHangPosition,
           kSeriesHangRotation, kSeriesPickUpSeconds);
}

}  // namespace digsite::missions
