/*
 * Maps a quality level to renderer limits and to its settings name, and picks a level from the GL
 * renderer string. A tier comes from tierOf first and limitTier then lowers it, so the player's
 * own rows cannot raise what the level allows.
 */
#include "frontend/quality.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "frontend/meshes.h"

namespace digsite {

QualityTier tierOf(Quality quality) {
    switch (quality) {
        case Quality::Low:
            // Values follow the field order of QualityTier; a scale of 0.5 draws a quarter of the
            // window's pixels.
            return {512, 0, 0.5f, 10.0f, true, 12, 8};
        case Quality::Medium:
            return {1024, 1, 0.75f, 20.0f, true, 16, 16};
        case Quality::High:
            break;
    }
    return {2048, 1, 1.0f, 0.0f, true, kRoundSegments, kRoundSegments};
}

const char* qualityName(Quality quality) {
    switch (quality) {
        case Quality::Low:
            return "low";
        case Quality::Medium:
            return "medium";
        case Quality::High:
            break;
    }
    return "high";
}

// The match is exact and case-sensitive, and uses qualityName so that both directions agree.
std::optional<Quality> parseQuality(const std::string& name) {
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
        if (name == qualityName(q)) return q;
    return std::nullopt;
}

bool isSoftwareRenderer(const std::string& glRenderer) {
    std::string lower = glRenderer;
    // Lowercased first because the words below are matched as lowercase substrings; the unsigned
    // char keeps tolower defined for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's CPU drivers and the common CPU implementations name themselves so.
    static constexpr std::array kSoftware = {"llvmpipe", "softpipe",    "swrast",
                                             "software", "swiftshader", "lavapipe"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](const char* word) { return lower.find(word) != std::string::npos; });
}

QualityTier limitTier(QualityTier tier, const std::string& shadows, float renderScale) {
    if (shadows == "off") tier.shadows = false;
    if (shadows == "low") {
        tier.shadowSize = std::min(tier.shadowSize, 1024);
        tier.shadowKernel = 0;
    }
    // The request is clamped, then compared: 0.1 on high gives 0.25, while 0.9 on medium stays at
    // 0.75.
    tier.renderScale = std::min(tier.renderScale, std::clamp(renderScale, 0.25f, 1.0f));
    return tier;
}

Quality automaticQuality(const std::string& glRenderer) {
    return isSoftwareRenderer(glRenderer) ? Quality::Low : Quality::High;
}

}  // namespace digsite
