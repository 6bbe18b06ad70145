// Merging the still part of the scene: what settles, what stays loose, and when a square of
// the town is merged again.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/meshes.h"
#include "frontend/scene_view.h"
#include "frontend/static_batches.h"
#include "platform/engine.h"
#include "platform/render/renderer.h"

namespace digsite {
namespace {

class Batching : public ::testing::Test {
protected:
    Batching()
        : batcher([this](const std::string& kind) -> const MeshData& {
              return kind == "plane" ? plane : box;
          }) {}

    GameObject& add(const std::string& name, const glm::vec3& at, const std::string& mesh = "box") {
        GameObject& o = engine.createObject(name);
        o.setPosition(at);
        o.addComponent<Renderer>().mesh = mesh;
        return o;
    }
    // `n` frames of the scene as it stands; returns the last frame's loose draws.
    std::vector<MeshDraw> frames(int n) {
        std::vector<MeshDraw> loose;
        for (int i = 0; i < n; ++i) batcher.update(gatherScene(engine).opaque, loose);
        return loose;
    }
    std::uint64_t serialAt(int cellX, int cellZ, bool twoSided = false) {
        const auto it = batcher.batches().find({cellX, cellZ, twoSided});
        return it == batcher.batches().end() ? 0 : it->second.serial;
    }

    Engine engine;
    MeshData box = makeMesh("box"), plane = makeMesh("plane");
    StaticBatcher batcher;
};

TEST_F(Batching, StillMeshesMergeIntoTheirSquareWithTheirPlaceAndColour) {
    GameObject& house = add("House", {5, 0, 5});
    house.getComponent<Renderer>()->color = {1, 0, 0, 1};
    add("Shop", {10, 0, 3});
    add("Far", {100, 0, 5});
    add("Road", {5, 0, 8}, "plane");

    EXPECT_EQ(frames(StaticBatcher::kSettleFrames).size(), 4u);  // not settled yet
    EXPECT_TRUE(frames(1).empty());
    ASSERT_EQ(batcher.batches().size(), 3u);  // two squares of solids, one of planes
    const StaticBatch& near = batcher.batches().at({0, 0, false});
    EXPECT_EQ(near.members, 2);
    EXPECT_EQ(near.vertices.size(), 2 * box.vertices.size());
    EXPECT_EQ(near.indices.size(), 2 * box.indices.size());
    // The house's vertices stand where the shader would have put them, in its colour.
    EXPECT_EQ(near.vertices[0].position, box.vertices[0].position + glm::vec3(5, 0, 5));
    EXPECT_EQ(near.vertices[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(near.vertices[box.vertices.size()].color, glm::vec4(1));
    // Indices of the second member point at its own vertices.
    EXPECT_EQ(near.indices[box.indices.size()], box.indices[0] + box.vertices.size());
    // Each member's run of the indices and its own bounds, for passes that see only some.
    ASSERT_EQ(near.parts.size(), 2u);
    EXPECT_EQ(near.parts[1].first, box.indices.size());
    EXPECT_EQ(near.parts[1].count, box.indices.size());
    EXPECT_NEAR(near.parts[0].bounds.centre.x, 5.0f, 1e-5f);
    EXPECT_NEAR(near.parts[1].bounds.centre.x, 10.0f, 1e-5f);
    EXPECT_NEAR(near.bounds.centre.x, 7.5f, 1e-5f);
    EXPECT_NEAR(near.bounds.halfSize.x, 3.0f, 1e-5f);
    EXPECT_TRUE(batcher.batches().at({0, 0, true}).twoSided);
    EXPECT_EQ(batcher.batches().at({3, 0, false}).members, 1);
}

TEST_F(Batching, AChangeTakesTheMeshOutAtOnceAndMergesOnlyItsSquareAgain) {
    GameObject& house = add("House", {5, 0, 5});
    add("Shop", {10, 0, 3});
    add("Far", {100, 0, 5});
    frames(StaticBatcher::kSettleFrames + 1);
    const std::uint64_t near = serialAt(0, 0), far = serialAt(3, 0);
    ASSERT_NE(near, 0u);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"moved",
         [&] {
             house.setPosition({6, 0, 5});
         }},
        {"recoloured",
         [&] {
             house.getComponent<Renderer>()->color = {0, 1, 0, 1};
         }},
        {"reshaped", [&] { house.getComponent<Renderer>()->mesh = "sphere"; }},
    };
    std::uint64_t before = near;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::vector<MeshDraw> loose = frames(1);
        ASSERT_EQ(loose.size(), 0u);
        c.apply();
        const std::vector<MeshDraw> now = frames(1);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0].renderer, house.getComponent<Renderer>());
        EXPECT_NE(serialAt(0, 0), before);
        EXPECT_EQ(batcher.batches().at({0, 0, false}).members, 1);
        EXPECT_EQ(serialAt(3, 0), far);  // untouched
        // Still again: back into its square.
        frames(StaticBatcher::kSettleFrames);
        EXPECT_EQ(batcher.batches().at({0, 0, false}).members, 2);
        before = serialAt(0, 0);
    }
}

TEST_F(Batching, APoseWanderingInItsLastBitsSettlesWhereItWasTrackedAndAStepStillMoves) {
    GameObject& parked = add("Parked", {5, 0, 5});
    add("Shop", {10, 0, 3});
    // As a body resting under physics: a few millionths of a metre this way and that.
    const float wander[] = {0.0f, 3e-6f, -2e-6f, 5e-6f};
    for (int i = 0; i <= StaticBatcher::kSettleFrames; ++i) {
        parked.setPosition({5.0f + wander[i % 4], 0.0f, 5.0f - wander[i % 4]});
        frames(1);
    }
    EXPECT_TRUE(frames(1).empty());
    const std::uint64_t settled = serialAt(0, 0);
    ASSERT_NE(settled, 0u);
    // Drawn where it was first tracked, and not merged again for the wandering.
    EXPECT_EQ(batcher.batches().at({0, 0, false}).vertices[0].position,
              box.vertices[0].position + glm::vec3(5, 0, 5));
    parked.setPosition({5.0f + 4e-6f, 0.0f, 5.0f});
    EXPECT_TRUE(frames(1).empty());
    EXPECT_EQ(serialAt(0, 0), settled);
    // A millimetre is a move: out at once.
    parked.setPosition({5.001f, 0.0f, 5.0f});
    EXPECT_EQ(frames(1).size(), 1u);
    EXPECT_NE(serialAt(0, 0), settled);
}

TEST_F(Batching, ReleasedCopiesKeepTheCountAndAChangedSquareIsMergedWhole) {
    GameObject& house = add("House", {5, 0, 5});
    add("Shop", {10, 0, 3});
    frames(StaticBatcher::kSettleFrames + 1);
    batcher.releaseVertices();
    const StaticBatch& released = batcher.batches().at({0, 0, false});
    EXPECT_TRUE(released.vertices.empty());
    EXPECT_EQ(released.indexCount, 2 * box.indices.size());
    EXPECT_EQ(released.parts.size(), 2u);  // kept for the passes that draw some members
    // A member leaves and comes back: the square is merged from its members, not from the
    // copy that is gone.
    house.setPosition({6, 0, 5});
    frames(StaticBatcher::kSettleFrames + 1);
    const StaticBatch& merged = batcher.batches().at({0, 0, false});
    EXPECT_EQ(merged.members, 2);
    EXPECT_EQ(merged.vertices.size(), 2 * box.vertices.size());
    EXPECT_EQ(merged.indexCount, merged.indices.size());
}

TEST_F(Batching, WhatIsNoLongerDrawnLeavesAndAnEmptySquareGoes) {
    GameObject& house = add("House", {5, 0, 5});
    GameObject& far = add("Far", {100, 0, 5});
    frames(StaticBatcher::kSettleFrames + 1);
    ASSERT_EQ(batcher.batches().size(), 2u);
    far.setActive(false);
    frames(1);
    EXPECT_EQ(batcher.batches().size(), 1u);
    EXPECT_EQ(serialAt(3, 0), 0u);
    // Shown again it starts over: a flicker on and off never stays merged.
    far.setActive(true);
    EXPECT_EQ(frames(1).size(), 1u);
    house.getComponent<Renderer>()->setEnabled(false);
    frames(1);
    EXPECT_EQ(serialAt(0, 0), 0u);
}

}  // namespace
}  // namespace digsite
