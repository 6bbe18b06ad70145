#pragma once

namespace digsite {

// Read-only to scripts; the engine advances it.
struct Time {
    double time = 0.0;       // game time, scaled
    double fixedTime = 0.0;  // game time of the last fixed step
    double realtimeSinceStartup = 0.0;
    float deltaTime = 0.0f;  // scaled; fixedDeltaTime inside FixedUpdate
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    long frameCount = 0;
};

}  // namespace digsite
