// Graphics tiers: which renderer strings count as software, and that each tier asks for no
// more than the one above it.

#include <gtest/gtest.h>

#include "frontend/meshes.h"
#include "frontend/quality.h"

namespace digsite {
namespace {

TEST(QualityTest, AutomaticTierFollowsTheRenderer) {
    struct Case {
        const char* renderer;
        Quality expected;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", Quality::Low},
        {"softpipe", Quality::Low},
        {"Software Rasterizer", Quality::Low},
        {"SwiftShader Device (Subzero)", Quality::Low},
        // A GPU driver built on LLVM is still a GPU.
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)",
         Quality::High},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Quality::High},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", Quality::High},
        {"", Quality::High},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(automaticQuality(c.renderer), c.expected);
    }
}

TEST(QualityTest, NamesReadBackAndOnlyTiersParse) {
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High})
        EXPECT_EQ(parseQuality(qualityName(q)), q);
    for (const char* bad : {"auto", "High", "", "ultra"}) EXPECT_FALSE(parseQuality(bad)) << bad;
}

TEST(QualityTest, EachTierCostsNoMoreThanTheOneAbove) {
    const QualityTier low = tierOf(Quality::Low), medium = tierOf(Quality::Medium),
                      high = tierOf(Quality::High);
    // Today's look is the high tier: the full map, 3 x 3 filtering, every pixel, every frame.
    EXPECT_EQ(high.shadowSize, 2048);
    EXPECT_EQ(high.shadowKernel, 1);
    EXPECT_EQ(high.renderScale, 1.0f);
    EXPECT_EQ(high.minimapHz, 0.0f);
    EXPECT_EQ(high.roundSegments, kRoundSegments);
    EXPECT_EQ(high.sphereSegments, kRoundSegments);
    for (const auto& [lower, upper] : {std::pair{low, medium}, std::pair{medium, high}}) {
        EXPECT_LE(lower.roundSegments, upper.roundSegments);
        EXPECT_LE(lower.sphereSegments, upper.sphereSegments);
        EXPECT_LE(lower.shadowSize, upper.shadowSize);
        EXPECT_LE(lower.shadowKernel, upper.shadowKernel);
        EXPECT_LE(lower.renderScale, upper.renderScale);
        EXPECT_GT(lower.minimapHz, 0.0f);
    }
}

TEST(QualityTest, TheSettingsRowsOnlyLowerATier) {
    const QualityTier high = tierOf(Quality::High), low = tierOf(Quality::Low);
    const QualityTier same = limitTier(high, "high", 1.0f);
    EXPECT_EQ(same.shadowSize, high.shadowSize);
    EXPECT_EQ(same.renderScale, high.renderScale);
    EXPECT_TRUE(same.shadows);
    EXPECT_FALSE(limitTier(high, "off", 1.0f).shadows);
    const QualityTier lowShadows = limitTier(high, "low", 1.0f);
    EXPECT_EQ(lowShadows.shadowSize, 1024);
    EXPECT_EQ(lowShadows.shadowKernel, 0);
    EXPECT_EQ(limitTier(high, "high", 0.75f).renderScale, 0.75f);
    // A smaller tier is not raised by a larger setting.
    EXPECT_EQ(limitTier(low, "high", 1.0f).renderScale, low.renderScale);
    EXPECT_EQ(limitTier(low, "low", 1.0f).shadowSize, low.shadowSize);
}

}  // namespace
}  // namespace digsite
