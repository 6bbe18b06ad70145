/*
 * Checks the conversion between Euler angles and quaternions, and then the poses and hierarchy
 * that GameObject builds on them. Rotations are mostly compared by the angle between quaternions,
 * because different Euler triples can mean the same turn. The object tests build small trees in a
 * fresh Engine, change a parent or a local pose, and read back world poses, paths and active
 * states.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/engine.h"
#include "platform/scene/euler.h"

namespace digsite {
namespace {

// Compares each axis on its own, so a failure names the component that is off.
void expectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct EulerCase {
    glm::vec3 in, readBack;
};

TEST(Euler, ReadsBackInZeroTo360) {
    const EulerCase cases[] = {
        {{-0.001f, 1.83f, 0}, {359.999f, 1.83f, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{0, -45, 0}, {0, 315, 0}},
        {{0, 0, 720.5f}, {0, 0, 0.5f}},
        {{45, 180, 90}, {45, 180, 90}},
        {{0, 359.9999f, 0}, {0, 359.9999f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        const glm::vec3 e = eulerFromQuat(quatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper bound is strict: a tiny negative angle must not round up to 360 when it is
            // wrapped.
            EXPECT_LT(e[i], 360.0f);
        }
        // Looser than the default tolerance, as floats just below 360 are already about 0.00003
        // apart and the angles have been through a quaternion.
        expectNear(e, c.readBack, 2e-3f);
        EXPECT_LT(angleBetween(quatFromEuler(e), quatFromEuler(c.in)), 1e-2f);
    }
}

TEST(Euler, AppliesZThenXThenY) {
    // Z 90 turns +x to +y; X 90 then turns +y to +z; Y 90 turns +z to +x.
    const glm::quat q = quatFromEuler({90, 90, 90});
    // The order matters: Y, then X, then Z would take +x to -z, to +y and finally to -x.
    expectNear(q * glm::vec3(1, 0, 0), {1, 0, 0});
    // Each alone, to pin the handedness.
    expectNear(quatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    expectNear(quatFromEuler({90, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1});
}

TEST(Euler, StraightUpFoldsIntoY) {
    // At X 90 the Y and Z turns share one axis and only their difference counts: {90, 30, 20} is
    // the same rotation as {90, 10, 0}. So the test checks x and the whole rotation, not y and z
    // one by one.
    const glm::vec3 e = eulerFromQuat(quatFromEuler({90, 30, 20}));
    EXPECT_NEAR(e.x, 90.0f, 1e-3f);
    EXPECT_LT(angleBetween(quatFromEuler(e), quatFromEuler({90, 30, 20})), 1e-2f);
}

class Transform : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(Transform, WorldPoseComposesThroughRotatedScaledParents) {
    GameObject& parent = engine.createObject("P");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    GameObject& child = engine.createObject("C", &parent);
    child.setLocalPosition({0, 0, 1});
    // The parent scales (0, 0, 1) to (0, 0, 2), Y 90 turns that to (2, 0, 0), and adding (10, 0,
    // 0) gives 12. This read also comes before the parent moves, so a stale cached pose would show
    // in the last check.
    expectNear(child.position(), {12, 0, 0});
    expectNear(child.lossyScale(), {2, 2, 2});
    // Moving the parent moves the child's cached world pose too.
    parent.setLocalPosition({0, 5, 0});
    expectNear(child.position(), {2, 5, 0});
}

TEST_F(Transform, ARotationIsKeptUnitLongAndAUnitOneAsGiven) {
    GameObject& o = engine.createObject("O");
    o.setLocalRotation(glm::quat(2.0f, 0.0f, 2.0f, 0.0f));  // a turn, twice too long
    EXPECT_NEAR(glm::length(o.localRotation()), 1.0f, 1e-6f);
    // glm's constructor takes w first, so w and y are both 2 and the length is sqrt(8); 2 /
    // sqrt(8) is sqrt(0.5).
    EXPECT_NEAR(o.localRotation().y, std::sqrt(0.5f), 1e-6f);
    const glm::quat unit = quatFromEuler({10, 20, 30});
    o.setLocalRotation(unit);
    // Exact equality on purpose: normalising a unit quaternion again could change its last bits.
    EXPECT_EQ(o.localRotation(), unit);
}

TEST_F(Transform, ReparentingKeepsWorldPose) {
    GameObject& a = engine.createObject("A");
    a.setLocalPosition({1, 2, 3});
    a.setLocalEulerAngles({0, 90, 0});
    // Both parents are scaled evenly. Uneven scale under a rotated parent could shear the child,
    // which position, rotation and scale cannot express.
    a.setLocalScale({2, 2, 2});
    GameObject& b = engine.createObject("B");
    b.setLocalPosition({-4, 0, 7});
    b.setLocalEulerAngles({30, 45, 10});
    b.setLocalScale({0.5f, 0.5f, 0.5f});
    GameObject& item = engine.createObject("Item", &a);
    item.setLocalPosition({1, 1, 1});
    item.setLocalEulerAngles({10, 20, 30});

    const glm::vec3 position = item.position();
    const glm::quat rotation = item.rotation();
    const glm::vec3 scale = item.lossyScale();
    // The world pose is kept by default, so the local one must change: a world scale of 2 under a
    // parent of 0.5 needs a local scale of 4.
    item.setParent(&b);
    expectNear(item.position(), position);
    EXPECT_LT(angleBetween(item.rotation(), rotation), 1e-2f);
    expectNear(item.lossyScale(), scale);
    EXPECT_EQ(item.parent(), &b);
    EXPECT_EQ(b.child(0), &item);
    EXPECT_EQ(a.childCount(), 0);

    item.setParent(nullptr);
    // Without a parent, local and world pose are the same, so localScale now equals the old world
    // scale.
    expectNear(item.position(), position);
    expectNear(item.localScale(), scale);
    EXPECT_EQ(item.path(), "Item");

    // With false the local scale stays 2 and the world pose is free to change under the new
    // parent.
    item.setParent(&a, false);
    expectNear(item.localScale(), scale);  // local pose kept as it was
}

TEST_F(Transform, ChildrenByIndexAndNameAndPaths) {
    GameObject& root = engine.createObject("Level2");
    GameObject& excavator = engine.createObject("Excavator", &root);
    GameObject& bucket = engine.createObject("Bucket", &excavator);
    engine.createObject("Bucket", &excavator);  // a later namesake: the first wins
    bucket.setActive(false);
    EXPECT_EQ(root.find("Excavator/Bucket"), &bucket);
    EXPECT_EQ(engine.findPath("Level2/Excavator/Bucket"), &bucket) << "paths name inactive objects";
    EXPECT_EQ(engine.findPath("Level2/Nothing"), nullptr);
    EXPECT_EQ(excavator.child(0), &bucket);
    // The two buckets have indices 0 and 1, so 2 is the first index past the end; it and a
    // negative one give null.
    EXPECT_EQ(excavator.child(2), nullptr);
    EXPECT_EQ(excavator.child(-1), nullptr);
    EXPECT_EQ(bucket.path(), "Level2/Excavator/Bucket");
    EXPECT_EQ(bucket.siblingIndex(), 0);
}

TEST_F(Transform, ReparentingUnderAnInactiveParentDeactivates) {
    GameObject& off = engine.createObject("Off");
    off.setActive(false);
    GameObject& item = engine.createObject("Item");
    item.setParent(&off);
    // The object's own flag is untouched; only the state derived from its parents turns false.
    EXPECT_TRUE(item.isActive());
    EXPECT_FALSE(item.isActiveInHierarchy());
}

}  // namespace
}  // namespace digsite
