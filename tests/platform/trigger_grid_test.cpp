/*
 * Tests TriggerGrid against a brute-force model. A list of items mirrors what the grid has been
 * told, and after each round of random moves, removals and additions the pairs the grid reports
 * must equal those found by comparing every two items. Each change therefore has to reach both the
 * item and the grid. Two small tests then pin the edge cases: touching bounds, one-sided filters
 * and bounds that are not numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/trigger_grid.h"

namespace digsite::testing {
namespace {

using Pair = std::pair<int, int>;

// The model's copy of one grid entry; its address is also the user pointer. The id is valid only
// while live is true, but the bounds outlast a removal and are used when the item is added again.
struct Item {
    TriggerGrid::Id id = TriggerGrid::kNone;
    TriggerGrid::Bounds bounds;
    int group = 0;
    int mask = 0;
    bool live = false;
};

// Boxes are apart if they are apart on any one axis. The comparison is strict, so touching counts:
// with x from -1 to 1 and from 1 to 3, 1 > 1 is false and they meet.
bool meet(const TriggerGrid::Bounds& a, const TriggerGrid::Bounds& b) {
    for (int i = 0; i < 3; ++i)
        if (a.low[i] > b.high[i] || b.low[i] > a.high[i]) return false;
    return true;
}

// What the grid must report: every accepted pair whose bounds meet, by brute force.
std::set<Pair> expected(const std::vector<Item>& items) {
    std::set<Pair> pairs;
    for (int i = 0; i < int(items.size()); ++i)
        for (int j = i + 1; j < int(items.size()); ++j) {
            const Item& a = items[i];
            const Item& b = items[j];
            if (a.live && b.live && (a.group & b.mask) && (b.group & a.mask) &&
                meet(a.bounds, b.bounds))
                pairs.insert({i, j});
        }
    return pairs;
}

std::set<Pair> reported(const TriggerGrid& grid, const std::vector<Item>& items) {
    std::set<Pair> pairs;
    // User pointers become indices by subtracting the start of the vector, which works only for
    // items stored in it.
    grid.forEachPair([&](void* a, void* b) {
        int i = int(static_cast<const Item*>(a) - items.data());
        int j = int(static_cast<const Item*>(b) - items.data());
        // The smaller index goes first, as in expected, so the order within a reported pair does
        // not matter. A failed insert then exposes a pair reported twice, for instance by boxes
        // that share several cells.
        if (i > j) std::swap(i, j);
        EXPECT_TRUE(pairs.insert({i, j}).second) << "pair " << i << "," << j << " twice";
    });
    return pairs;
}

TriggerGrid::Bounds box(glm::vec3 centre, glm::vec3 half) {
    return {centre - half, centre + half};
}

TEST(TriggerGrid, ReportsExactlyTheMeetingPairsThroughAddsMovesAndRemoves) {
    // The fixed seed makes a failing run repeatable with the same standard library.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-30.0f, 30.0f);
    std::uniform_real_distribution<float> size(0.1f, 3.0f);
    std::uniform_int_distribution<int> groupOf(0, 3);
    // Half sizes reach 3, so a box can be 6 wide and span several cells of 4.
    TriggerGrid grid(4.0f);
    std::vector<Item> items(300);  // fixed, so the user pointers stay put
    // Indexed by group, and not symmetric: group 3 takes group 2, but 0b0110 leaves out 0b1000, so
    // that pair must be refused.
    const int masks[] = {0b1010, 0b1111, 0b0110, 0b1111};
    for (Item& item : items) {
        const int g = groupOf(random);
        item.group = 1 << g;
        item.mask = masks[g];
        // Heights are squeezed to -3 to 3, so boxes that overlap in x and z often meet in y as
        // well.
        item.bounds = box({place(random), place(random) * 0.1f, place(random)},
                          {size(random), size(random), size(random)});
    }
    // One box far bigger than a cell, and one far out, both still paired.
    items[0].bounds = box({0, 0, 0}, {500, 5, 500});
    // Floats here are 8 apart, so the half size of 1 rounds away and low equals high in x.
    items[1].bounds = box({9.0e7f, 0, 0}, {1, 1, 1});
    for (Item& item : items) {
        item.id = grid.add(item.bounds, item.group, item.mask, &item);
        item.live = true;
    }
    EXPECT_EQ(reported(grid, items), expected(items));
    EXPECT_EQ(grid.pairCount(), expected(items).size());

    std::uniform_int_distribution<int> pick(0, int(items.size()) - 1);
    std::uniform_real_distribution<float> nudge(-0.6f, 0.6f);
    for (int round = 0; round < 200; ++round) {
        for (int k = 0; k < 20; ++k) {  // small moves, as sensors make them
            Item& item = items[pick(random)];
            // A removed item's id must not be passed to move.
            if (!item.live) continue;
            const glm::vec3 d(nudge(random), 0.0f, nudge(random));
            item.bounds = {item.bounds.low + d, item.bounds.high + d};
            grid.move(item.id, item.bounds);
        }
        // The pick may also be item 0 or 1, so the big or the far box can shrink here.
        Item& jumper = items[pick(random)];  // a teleport across the map
        if (jumper.live) {
            jumper.bounds = box({place(random), 0, place(random)}, {1, 1, 1});
            grid.move(jumper.id, jumper.bounds);
        }
        // One leaves or comes back (ids are reused); the big and the far box stay.
        Item& toggled = items[std::max(2, pick(random))];
        if (toggled.live) {
            grid.remove(toggled.id);
            toggled.live = false;
        } else {
            // The new id replaces the old one, which ended with the removal.
            toggled.id = grid.add(toggled.bounds, toggled.group, toggled.mask, &toggled);
            toggled.live = true;
        }
        // Stops at the first bad round, since later rounds build on the same state.
        ASSERT_EQ(reported(grid, items), expected(items)) << "after round " << round;
    }
    // The big box moved too: its pairs are found from every box, not from cells.
    items[0].bounds = box({100, 0, 0}, {400, 5, 400});
    // Item 0 is never toggled, so its first id still holds. In x the box now runs from -300 to
    // 500.
    grid.move(items[0].id, items[0].bounds);
    EXPECT_EQ(reported(grid, items), expected(items));
}

TEST(TriggerGrid, TouchingBoundsMeetAndFiltersHoldBothWays) {
    TriggerGrid grid(2.0f);
    // Only the addresses matter, as identities for the user pointers; the values are never read.
    int a = 0, b = 0, c = 0;
    grid.add(box({0, 0, 0}, {1, 1, 1}), 1, 2, &a);
    grid.add(box({2, 0, 0}, {1, 1, 1}), 2, 1, &b);  // touches a at x = 1
    // Over a and touching b; a takes its group, but it takes neither a's nor b's.
    grid.add(box({0, 0, 0.5f}, {1, 1, 1}), 2, 2, &c);
    std::vector<std::pair<void*, void*>> pairs;
    grid.forEachPair([&](void* p, void* q) { pairs.push_back({p, q}); });
    ASSERT_EQ(pairs.size(), 1u);
    // Accepts the pair in either order, but exactly once.
    const auto has = [&](void* p, void* q) {
        return std::count(pairs.begin(), pairs.end(), std::make_pair(p, q)) +
                   std::count(pairs.begin(), pairs.end(), std::make_pair(q, p)) ==
               1;
    };
    EXPECT_TRUE(has(&a, &b));
}

TEST(TriggerGrid, BoundsThatAreNotNumbersStayInTheGridWithoutPairs) {
    TriggerGrid grid(4.0f);
    int a = 0, b = 0;
    const float nan = std::nanf("");
    const TriggerGrid::Id id = grid.add({glm::vec3(nan), glm::vec3(nan)}, 1, 1, &a);
    grid.add(box({0, 0, 0}, {1, 1, 1}), 1, 1, &b);
    // Every comparison with NaN is false, so a test written like meet would call these boxes
    // overlapping; the grid must report no pair.
    EXPECT_EQ(grid.pairCount(), 0u);
    // The same id becomes usable with real bounds: x from -0.5 to 1.5 overlaps -1 to 1.
    grid.move(id, box({0.5f, 0, 0}, {1, 1, 1}));
    EXPECT_EQ(grid.pairCount(), 1u);
    grid.remove(id);
    EXPECT_EQ(grid.pairCount(), 0u);
    EXPECT_EQ(grid.size(), 1u);
}

}  // namespace
}  // namespace digsite::testing
