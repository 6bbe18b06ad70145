/*
 * Checks how rectangles are packed into square pages and how the inked parts of an RGBA picture
 * are found as separate bands. The packing tests feed sizes to an AtlasPacker and check the places
 * it returns against the page edges, each other and its own count of used pixels. The band test
 * draws a small picture from rows of characters, compares the bands with positions worked out by
 * hand, and then goes over each pixel to see that ink is covered exactly once. The sizes come from
 * a fixed seed, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontend/text_atlas.h"

namespace digsite {
namespace {

// Keeps the requested size beside the returned place, as both are needed to compare rectangles
// later. The size is without the gap.
struct Placed {
    AtlasPacker::Place at;
    int w, h;
};

// Two places overlap when their rectangles, each with its gap around it, share a pixel.
bool overlap(const Placed& a, const Placed& b, int gap) {
    if (a.at.page != b.at.page) return false;
    // The comparisons are strict, so rectangles that only touch do not overlap. One 10 wide at x =
    // 1 ends at 11: a neighbour at 11 is clear of it with gap 0, but counts as overlapping with
    // gap 1.
    return a.at.x - gap < b.at.x + b.w + gap && b.at.x - gap < a.at.x + a.w + gap &&
           a.at.y - gap < b.at.y + b.h + gap && b.at.y - gap < a.at.y + a.h + gap;
}

TEST(AtlasPacker, PlacesNeverOverlapAndAFullPageStartsANewOne) {
    AtlasPacker packer(256, 1);
    std::vector<Placed> placed;
    // Text-like sizes: wide and short, a few tall, some tiny; far more than one page holds.
    std::uint32_t seed = 12345;
    const auto next = [&](int below) {
        // Unsigned arithmetic wraps at 32 bits, which keeps the sequence well defined. The lowest
        // bits of such a generator repeat after a short cycle, so the shift drops them before the
        // remainder gives 0 to below - 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    long area = 0;
    for (int i = 0; i < 400; ++i) {
        // The largest width is 200 and the largest height 120, so with a pixel of gap on either
        // side each rectangle fits an empty page of 256 and a refusal is an error.
        const int w = 1 + next(200), h = 1 + (i % 7 == 0 ? next(120) : next(40));
        const AtlasPacker::Place at = packer.add(w, h);
        ASSERT_GE(at.page, 0) << "a " << w << " x " << h << " rectangle found no page";
        EXPECT_GE(at.x, 1);
        EXPECT_GE(at.y, 1);
        EXPECT_LE(at.x + w + 1, 256);
        EXPECT_LE(at.y + h + 1, 256);
        placed.push_back({at, w, h});
        // Counts the gap on both sides, as used() is expected to: a 10 x 5 rectangle takes 12 x 7
        // = 84 pixels.
        area += static_cast<long>(w + 2) * (h + 2);
    }
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            ASSERT_FALSE(overlap(placed[i], placed[j], 0))
                << "places " << i << " and " << j << " overlap on page " << placed[i].at.page;
    EXPECT_EQ(packer.used(), area);
    EXPECT_GT(packer.pages(), 1);
    // The shelves are not wasteful: the pages hold at least half their pixels.
    EXPECT_GT(area * 2, static_cast<long>(packer.pages()) * 256 * 256);
}

TEST(AtlasPacker, TooLargeForAPageIsRefusedAndClearStartsAgain) {
    AtlasPacker packer(128, 1);
    // 127 plus a gap on both sides is 129, one more than the page. The 126 x 126 rectangle below
    // comes to exactly 128 and fills a page.
    EXPECT_EQ(packer.add(127, 10).page, -1) << "no room left for the gap";
    EXPECT_EQ(packer.add(10, 200).page, -1);
    EXPECT_EQ(packer.add(0, 10).page, -1);
    const AtlasPacker::Place whole = packer.add(126, 126);
    EXPECT_EQ(whole.page, 0);
    EXPECT_EQ(packer.add(4, 4).page, 1) << "a full page takes nothing more";
    packer.clear();
    EXPECT_EQ(packer.pages(), 0);
    EXPECT_EQ(packer.used(), 0);
    // After clear() page numbers start at 0 again, and the first place is at (1, 1) because the
    // gap is kept from the page's edges too.
    const AtlasPacker::Place again = packer.add(4, 4);
    EXPECT_EQ(again.page, 0);
    EXPECT_EQ(again.x, 1);
    EXPECT_EQ(again.y, 1);
}

// A picture with ink where `rows` say ('#').
std::vector<std::uint8_t> picture(const std::vector<const char*>& rows, int& w, int& h) {
    h = static_cast<int>(rows.size());
    // The width is taken from the first row, so there must be at least one row and all must be
    // equally long.
    w = static_cast<int>(std::char_traits<char>::length(rows[0]));
    // All pixels start as opaque white and only the alpha is overwritten, to 200 or 0. Clear
    // pixels stay white, so ink can be told apart by alpha alone.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] =
                rows[static_cast<std::size_t>(y)][x] == '#' ? 200 : 0;
    return rgba;
}

bool inside(const InkRect& r, int x, int y) {
    // The right and bottom edges are outside. Bands 1 and 2 below meet between rows 9 and 10, and
    // an inclusive edge would count row 10 twice.
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

TEST(InkBands, CoverEveryInkedPixelWithAMarginAndLeaveTheClearSpaceOut) {
    int w = 0, h = 0;
    const std::vector<std::uint8_t> rgba = picture({"....................",   // 0
                                                    "..###...............",   // 1
                                                    "..#.#####...........",   // 2
                                                    "....................",   // 3
                                                    "....................",   // 4
                                                    "....................",   // 5
                                                    "...........##.......",   // 6
                                                    "....................",   // 7
                                                    "..........#.........",   // 8 one row from 6
                                                    "....................",   // 9
                                                    "....................",   // 10
                                                    "###................#"},  // 11 at the edges
                                                   w, h);
    const std::vector<InkRect> bands = inkBands(rgba.data(), w, h);
    // Rows 8 and 11 stay apart because their margins are rows 9 and 10, which touch without
    // sharing a row.
    ASSERT_EQ(bands.size(), 3u);
    // Lines 1-2 with a pixel around; 6 and 8 share their margin row 7, so one band.
    EXPECT_EQ(bands[0].x, 1);
    EXPECT_EQ(bands[0].y, 0);
    // Ink in columns 2 to 8 over both lines, widened by one on each side, gives columns 1 to 9.
    EXPECT_EQ(bands[0].width, 9);
    EXPECT_EQ(bands[0].height, 4);
    EXPECT_EQ(bands[1].y, 5);
    EXPECT_EQ(bands[1].height, 5);
    EXPECT_EQ(bands[1].x, 9);
    // Ink in columns 10 to 12, taken over rows 6 and 8 together, becomes columns 9 to 13 with the
    // margin.
    EXPECT_EQ(bands[1].width, 5);
    // Ink at the picture's edges: the margin stops there.
    EXPECT_EQ(bands[2].x, 0);
    EXPECT_EQ(bands[2].y, 10);
    EXPECT_EQ(bands[2].width, w);
    EXPECT_EQ(bands[2].height, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int covering = 0;
            for (const InkRect& b : bands) covering += inside(b, x, y) ? 1 : 0;
            // Clear pixels may lie in one band, as margin or between letters, but never in two.
            EXPECT_LE(covering, 1) << "bands overlap at " << x << ", " << y;
            if (rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 0) {
                EXPECT_EQ(covering, 1) << "ink left out at " << x << ", " << y;
            }
        }
    // A 4 x 4 picture with zero alpha throughout has no ink and gives no band at all, not an empty
    // one.
    const std::vector<std::uint8_t> clear(16 * 4, 0);
    EXPECT_TRUE(inkBands(clear.data(), 4, 4).empty());
}

}  // namespace
}  // namespace digsite
