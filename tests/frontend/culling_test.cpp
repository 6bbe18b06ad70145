// Which meshes a pass may see: boxes just inside and just outside each side of a camera's
// frustum, the minimap's square and a caster's shadow. A wrong answer either way shows: a
// mesh culled while in view leaves a hole in the picture, one kept while out of view is the
// cost the culling is there to save.

#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/culling.h"
#include "frontend/meshes.h"

namespace digsite {
namespace {

// The renderer's camera: a pose in the left-handed world, looking along its local +z. A
// square 90-degree view makes the sides the planes x = +-z and y = +-z in the camera's
// space, so "just inside" is easy to work out by hand.
glm::mat4 cameraAt(const glm::vec3& position, float yawDegrees) {
    const glm::mat4 pose = glm::rotate(glm::translate(glm::mat4(1.0f), position),
                                       glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 0.1f, 600.0f) * glm::inverse(pose);
}

glm::mat4 placed(const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f),
                 float yawDegrees = 0.0f) {
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), position);
    return glm::scale(glm::rotate(moved, glm::radians(yawDegrees), glm::vec3(0, 1, 0)), scale);
}

const MeshBounds kUnitBox{glm::vec3(0.0f), glm::vec3(0.5f)};

TEST(MeshBoundsTest, FollowTheBuiltInMeshesSizes) {
    struct Case {
        const char* kind;
        glm::vec3 halfSize;
    };
    const Case cases[] = {
        {"box", {0.5f, 0.5f, 0.5f}},      {"sphere", {0.5f, 0.5f, 0.5f}},
        {"cylinder", {0.5f, 1.0f, 0.5f}}, {"capsule", {0.5f, 1.0f, 0.5f}},
        {"cone", {0.5f, 0.5f, 0.5f}},     {"plane", {5.0f, 0.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const MeshBounds b = boundsOf(makeMesh(c.kind));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.centre[i], 0.0f, 1e-5f);
            EXPECT_NEAR(b.halfSize[i], c.halfSize[i], 1e-5f);
        }
    }
}

TEST(ClipVolumeTest, KeepsWhatTouchesTheCamerasFrustum) {
    struct Case {
        const char* what;
        glm::vec3 eye;
        float eyeYaw;
        glm::mat4 model;
        bool seen;
    };
    // A unit box reaches 0.5 m from its centre: ten metres ahead the right side x = z is
    // last touched at x = 11.
    const Case cases[] = {
        {"ahead", {}, 0, placed({0, 0, 10}), true},
        {"right, just inside", {}, 0, placed({10.9f, 0, 10}), true},
        {"right, just outside", {}, 0, placed({11.1f, 0, 10}), false},
        {"left, just inside", {}, 0, placed({-10.9f, 0, 10}), true},
        {"left, just outside", {}, 0, placed({-11.1f, 0, 10}), false},
        {"above, just inside", {}, 0, placed({0, 10.9f, 10}), true},
        {"above, just outside", {}, 0, placed({0, 11.1f, 10}), false},
        {"below, just inside", {}, 0, placed({0, -10.9f, 10}), true},
        {"below, just outside", {}, 0, placed({0, -11.1f, 10}), false},
        {"near plane, just inside", {}, 0, placed({0, 0, -0.35f}), true},
        {"near plane, just outside", {}, 0, placed({0, 0, -0.45f}), false},
        // A float projection puts its far plane 600 m away only to about 0.15 m.
        {"far plane, just inside", {}, 0, placed({0, 0, 600.3f}), true},
        {"far plane, just outside", {}, 0, placed({0, 0, 600.9f}), false},
        {"behind", {}, 0, placed({0, 0, -10}), false},
        // Scale moves the box's faces: a long wall reaches into view from outside it, a
        // small post just inside a side by its centre's measure is wholly outside.
        {"long wall reaching in", {}, 0, placed({25, 0, 10}, {30, 1, 1}), true},
        {"small post beside", {}, 0, placed({10.6f, 0, 10}, glm::vec3(0.1f)), false},
        // Turned a quarter, the wall behind the camera runs forward past it.
        {"wall behind, turned", {}, 0, placed({0, 0, -10}, {30, 1, 1}, 90), true},
        {"wall behind, along", {}, 0, placed({0, 0, -10}, {30, 1, 1}, 0), false},
        // The camera turned towards +x and moved: the same boxes change sides.
        {"turned: ahead", {}, 90, placed({10, 0, 0}), true},
        {"turned: what was ahead", {}, 90, placed({0, 0, 10}), false},
        {"turned: right, just outside", {}, 90, placed({10, 0, -11.1f}), false},
        {"moved: ahead", {100, 0, 0}, 0, placed({100, 0, 10}), true},
        {"moved: what was ahead", {100, 0, 0}, 0, placed({0, 0, 10}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClipVolume volume(cameraAt(c.eye, c.eyeYaw));
        EXPECT_EQ(volume.mayContain(kUnitBox, c.model), c.seen);
    }
}

TEST(ClipVolumeTest, TheMinimapsSquareIsOrthographic) {
    // As the minimap looks: from 150 m above the target, north up, 80 m across.
    const glm::vec3 target(30, 0, -20);
    const glm::mat4 viewProjection =
        glm::orthoLH_NO(-40.0f, 40.0f, -40.0f, 40.0f, 1.0f, 400.0f) *
        glm::lookAtLH(target + glm::vec3(0, 150, 0), target, glm::vec3(0, 0, 1));
    const ClipVolume square(viewProjection);
    struct Case {
        const char* what;
        glm::vec3 offset;  // from the target
        bool seen;
    };
    const Case cases[] = {
        {"east, just inside", {40.4f, 0, 0}, true},
        {"east, just outside", {40.6f, 0, 0}, false},
        {"west, just inside", {-40.4f, 0, 0}, true},
        {"west, just outside", {-40.6f, 0, 0}, false},
        {"north, just inside", {0, 0, 40.4f}, true},
        {"north, just outside", {0, 0, 40.6f}, false},
        {"south, just inside", {0, 0, -40.4f}, true},
        {"south, just outside", {0, 0, -40.6f}, false},
        // Height does not shrink an orthographic square: a tall block at the edge is kept.
        {"a tower at the edge", {40.4f, 40, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(square.mayContain(kUnitBox, placed(target + c.offset)), c.seen);
    }
}

TEST(ClipVolumeTest, KeepsCastersWhoseShadowFallsIntoView) {
    const ClipVolume view(cameraAt({}, 0));
    const glm::vec3 down(0, -1, 0), west(-1, 0, 0);
    struct Case {
        const char* what;
        glm::vec3 at;
        glm::vec3 lightTravel;
        float margin;
        bool shadows;
    };
    const Case cases[] = {
        {"in view", {0, 0, 10}, down, 0, true},
        {"above the view, shadow falling in", {0, 50, 10}, down, 0, true},
        {"below the view, shadow going further down", {0, -50, 10}, down, 0, false},
        {"beside the view, shadow straight down", {30, 0, 10}, down, 0, false},
        {"beside the view, light going towards it", {30, 0, 10}, west, 0, true},
        {"behind, shadow straight down", {0, 0, -10}, down, 0, false},
        // 0.07 m beyond the right side: only the filtering margin keeps it.
        {"just outside, no margin", {11.1f, 0, 10}, down, 0, false},
        {"just outside, within the margin", {11.1f, 0, 10}, down, 0.25f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view.mayShadow(kUnitBox, placed(c.at), c.lightTravel, c.margin), c.shadows);
    }
}

}  // namespace
}  // namespace digsite
