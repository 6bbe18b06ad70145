/*
 * Checks how the engine finds objects by tag, name and path, and what becomes of them when they
 * are deactivated, destroyed, detached or replaced by a scene load. The tests use a bare engine
 * with no physics world. Lookups are repeated after each change, so an index that is not kept up
 * to date shows as a stale or missing result.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace digsite {
namespace {

TEST(Search, TagAndNameFindOnlyActiveObjects) {
    Engine engine;
    GameObject& holder = engine.createObject("Holder");
    GameObject& a = engine.createObject("Snow", &holder);
    GameObject& b = engine.createObject("Snow", &holder);
    GameObject& c = engine.createObject("Pile");
    for (GameObject* o : {&a, &b, &c}) o->setTag("SNOW");
    // Inactive by its own flag, while a and b later drop out through their parent; both must hide
    // an object from tag and name searches.
    b.setActive(false);
    EXPECT_EQ(engine.findWithTag("SNOW"), (std::vector<GameObject*>{&a, &c}));
    EXPECT_EQ(engine.findByName("Snow"), &a);
    holder.setActive(false);  // pieces under an inactive parent are not found
    EXPECT_EQ(engine.findWithTag("SNOW"), (std::vector<GameObject*>{&c}));
    EXPECT_EQ(engine.findByName("Snow"), nullptr);
    EXPECT_TRUE(engine.findWithTag("snow").empty()) << "tags are exact strings";

    // Retagging and renaming must drop the old entry as well as add the new one, so both sides are
    // checked.
    c.setTag("SNOWW");
    EXPECT_TRUE(engine.findWithTag("SNOW").empty());
    EXPECT_EQ(engine.findWithTagFirst("SNOWW"), &c);
    c.setName("Renamed");
    EXPECT_EQ(engine.findByName("Renamed"), &c);
    EXPECT_EQ(engine.findByName("Pile"), nullptr);
}

TEST(Search, DetachedTreesAreNotFoundUntilAttached) {
    Engine engine;
    GameObject& root = engine.createDetached("Level");
    GameObject& child = engine.createObject("Marker", &root);
    child.setTag("dump");
    EXPECT_TRUE(engine.findWithTag("dump").empty());
    engine.attach(root);
    EXPECT_EQ(engine.findWithTag("dump"), (std::vector<GameObject*>{&child}));
}

// A handle must not come back to life when a new object takes the old one's place. Testing it
// gives false, and dereferencing it throws.
TEST(Handles, ReadMissingOnceDestroyedAndNeverAliasANewObject) {
    Engine engine;
    GameObject& first = engine.createObject("First");
    Ref<GameObject> ref = &first;
    engine.destroy(first);
    engine.runFrame(0.02f);
    EXPECT_FALSE(ref);
    GameObject& second = engine.createObject("Second");  // may reuse the slot
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<GameObject>(&second));
    EXPECT_THROW(*ref, MissingReference);
}

TEST(Scenes, LoadAtEndOfFrameKeepsMarkedObjects) {
    Engine engine;
    engine.scenes().add("One", [](Engine& e) { e.createObject("FromOne"); });
    engine.scenes().add("Two", [](Engine& e) { e.createObject("FromTwo"); });
    ASSERT_TRUE(engine.scenes().loadNow("One"));
    // Made after scene One is loaded, so without the mark it would go the same way as FromOne.
    GameObject& kept = engine.createObject("Kept");
    engine.keepAcrossLoads(kept);
    engine.scenes().load("Two");
    EXPECT_NE(engine.findPath("FromOne"), nullptr) << "the load waits for the end of the frame";
    engine.runFrame(0.02f);
    EXPECT_EQ(engine.findPath("FromOne"), nullptr);
    EXPECT_NE(engine.findPath("FromTwo"), nullptr);
    EXPECT_NE(engine.findPath("Kept"), nullptr);
    EXPECT_EQ(engine.scenes().current(), "Two");
    EXPECT_EQ(engine.journal().count("scene.load Two"), 1);
    // An unknown name is refused with false and the current scene stays in place.
    EXPECT_FALSE(engine.scenes().loadNow("Missing"));
    EXPECT_EQ(engine.scenes().current(), "Two");
}

}  // namespace
}  // namespace digsite

namespace digsite {
namespace {

struct FindsNeighbour : Behaviour {
    DIGSITE_COMPONENT(FindsNeighbour)
public:
    GameObject* seen = nullptr;
    // Looks across to a different root during Awake, which works only if that tree is already
    // searchable.
    void Awake() override { seen = engine().findPath("Second/Target"); }
};

TEST(Search, AWholeSceneIsIndexedBeforeAnyAwake) {
    Engine engine;
    GameObject& first = engine.createDetached("First");
    auto& probe = first.addComponent<FindsNeighbour>();
    GameObject& second = engine.createDetached("Second");
    GameObject& target = engine.createObject("Target", &second);
    // Both roots go in with one call, and seen is read without running a frame, so Awake happens
    // inside attach. First comes before Second in the list, yet its Awake must already find
    // Second/Target.
    engine.attach(std::vector<GameObject*>{&first, &second});
    EXPECT_EQ(probe.seen, &target);
    EXPECT_EQ(engine.roots(), (std::vector<GameObject*>{&first, &second}));
}

}  // namespace
}  // namespace digsite
