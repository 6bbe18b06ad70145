// The window's text fitting rule and `digsite check`'s warnings about texts that cannot fit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/text_fit.h"
#include "game/script_types.h"
#include "level/script_texts.h"
#include "platform/content/content_check.h"
#include "platform/content/scene_loader.h"

namespace digsite {
namespace {

TEST(TextFit, ShrinksToTheFirstSizeThatFitsButNeverBelowHalf) {
    // A fake font whose text is `size` pixels tall and 10 * size wide, on one line.
    struct Case {
        int pixelSize, wrap, tall;
        TextFit expected;
    };
    const Case cases[] = {
        {24, 240, 24, {24, true}},   // fits as it is
        {24, 200, 24, {20, true}},   // 24 -> 22 -> 20
        {24, 100, 24, {12, false}},  // stops at half the size, still too wide
        {10, 10, 10, {8, false}},    // never below 8 pixels
    };
    for (const Case& c : cases) {
        std::vector<int> tried;
        const TextFit fit = fitText(c.pixelSize, c.wrap, c.tall, [&](int size, int& w, int& h) {
            tried.push_back(size);
            w = size * 10;
            h = size;
            return true;
        });
        EXPECT_EQ(fit.size, c.expected.size) << c.pixelSize << " in " << c.wrap;
        EXPECT_EQ(fit.fits, c.expected.fits) << c.pixelSize << " in " << c.wrap;
        EXPECT_EQ(tried.back(), fit.size);
    }
    // Without a font nothing is measured and nothing is claimed.
    EXPECT_EQ(fitText(24, 100, 24, [](int, int&, int&) { return false; }).size, 0);
}

std::vector<std::string> textWarnings(TextFitChecker& texts, const std::filesystem::path& dir) {
    const CheckReport report =
        checkContent(gameTypes(), dir,
                     [&](const std::vector<GameObject*>& roots, const std::filesystem::path& file,
                         std::vector<std::string>& warnings) {
                         texts.check(roots, scriptTexts(roots), file, warnings);
                     });
    EXPECT_TRUE(report.errors.empty()) << report.errors.front();
    return report.warnings;
}

TEST(TextFit, CheckWarnsOfLabelsAndScriptTextsThatCannotFit) {
    TextFitChecker texts;
    if (!texts.unavailable().empty()) GTEST_SKIP() << texts.unavailable();
    const std::filesystem::path dir = DIGSITE_TEXT_FIT_CONTENT;
    const std::string file = (dir / "scenes/Labels.json").lexically_normal().string();
    // "Play" fits its title and the short briefing fits the mission label; the hint (in a
    // panel hidden at start) and the long briefing cannot, even at half size.
    EXPECT_EQ(textWarnings(texts, dir),
              (std::vector<std::string>{
                  file + ": Canvas/Panel/Hint: text \"Lower the bucket onto the heap and lift "
                         "it\" cannot fit its 90 x 20 rectangle at size 24, even shrunk to 12",
                  file + ": Canvas/Panel/Mission: text \"Drive the crane to the pipe behind the "
                         "green house, lift the three pieces of the old pipe into the skip, lay "
                         "the new pipe in the gap of the rack and park on the marker by the "
                         "gate.\" cannot fit its 400 x 26 rectangle at size 20, even shrunk to 10",
              }));
}

TEST(TextFit, EveryShippedTextFits) {
    TextFitChecker texts;
    if (!texts.unavailable().empty()) GTEST_SKIP() << texts.unavailable();
    EXPECT_EQ(textWarnings(texts, builtinContentDir()), std::vector<std::string>{});
}

}  // namespace
}  // namespace digsite
