#pragma once
// Graphics quality tiers: what the renderer may spend on a frame. "high" is the full look
// (the 2048² shadow map filtered over 3 x 3 lookups, every pixel drawn, the minimap drawn
// every frame, round shapes of 24 segments); "medium" and "low" give up detail where a
// software renderer pays most for it: filling pixels, and setting up triangles. The player picks a
// tier in settings.json, or leaves "auto", which picks from the GL renderer the window got: a
// software renderer gets "low" (it holds 60 frames a second there), any GPU gets "high".

#include <optional>
#include <string>

namespace digsite {

enum class Quality { Low, Medium, High };

struct QualityTier {
    int shadowSize = 2048;     // texels along each side of the shadow map
    int shadowKernel = 1;      // lookups from -k to k texels each way: 0 is one filtered lookup
    float renderScale = 1.0f;  // the 3D view is drawn at this fraction of the window, then scaled
    float minimapHz = 0.0f;    // redraws of the minimap's picture a second; 0 is every frame
    bool shadows = true;       // false: no shadow map at all
    int roundSegments = 24;    // segments around cylinders and cones (see meshes.h)
    // Segments around spheres and capsules, whose triangles grow with its square (trees'
    // crowns, lamps): at 12, 264 triangles a sphere, 22 boxes' worth; at 8, 112.
    int sphereSegments = 24;
};

QualityTier tierOf(Quality quality);
const char* qualityName(Quality quality);
// "low", "medium" or "high"; nothing for anything else ("auto" included).
std::optional<Quality> parseQuality(const std::string& name);
// Whether the GL_RENDERER string names a renderer that draws on the CPU.
bool isSoftwareRenderer(const std::string& glRenderer);
// The tier "auto" stands for on this renderer.
Quality automaticQuality(const std::string& glRenderer);
// The settings' own graphics rows can only take from a tier: `shadows` "off" drops the map,
// "low" caps it at 1024² read by one lookup ("high" leaves the tier's); `renderScale` caps
// the tier's scale.
QualityTier limitTier(QualityTier tier, const std::string& shadows, float renderScale);

}  // namespace digsite
