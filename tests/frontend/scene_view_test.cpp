// What one walk over the scene hands the renderer: which markers glow.

#include <gtest/gtest.h>

#include "frontend/scene_view.h"
#include "platform/engine.h"
#include "platform/render/highlight.h"
#include "platform/render/renderer.h"

namespace digsite {
namespace {

// A parking disc with a beam above it, both glowing, as level content builds its markers.
class MarkerView : public ::testing::Test {
protected:
    MarkerView() : disc(engine.createObject("Park")), beam(engine.createObject("Beam", &disc)) {
        discShape = &disc.addComponent<Renderer>();
        disc.addComponent<Highlight>();
        beam.addComponent<Renderer>();
        beamGlow = &beam.addComponent<Highlight>();
    }
    std::size_t glowing() { return gatherScene(engine).translucent.size(); }

    Engine engine;
    GameObject& disc;
    GameObject& beam;
    Renderer* discShape = nullptr;
    Highlight* beamGlow = nullptr;
};

TEST_F(MarkerView, TheBeamGoesOutWithItsMarkersShape) {
    EXPECT_EQ(glowing(), 2u);
    // What a parking script does when the machine has parked.
    discShape->setEnabled(false);
    EXPECT_EQ(glowing(), 0u);
    discShape->setEnabled(true);
    EXPECT_EQ(glowing(), 2u);
}

TEST_F(MarkerView, OnlyAGlowingPartFollowsItsParent) {
    // A plain part (no glow of its own) under a done marker is scenery and stays drawn, as
    // does a glow under a parent that is no marker.
    beamGlow->setEnabled(false);
    discShape->setEnabled(false);
    const SceneView view = gatherScene(engine);
    EXPECT_TRUE(view.translucent.empty());
    EXPECT_EQ(view.opaque.size(), 1u);
    disc.getComponent<Highlight>()->setEnabled(false);
    beamGlow->setEnabled(true);
    EXPECT_EQ(glowing(), 1u);
}

}  // namespace
}  // namespace digsite
