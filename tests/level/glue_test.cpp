// ActivateWhenInactive: the glue that lights a chain's next step once another object is off.

#include "level/ActivateWhenInactive.h"
#include "level/level_scene.h"

namespace digsite::testing {
namespace {

class GlueScene : public LevelScene {
protected:
    GlueScene() : watched(object("Leak")), target(witnessed("Finish", false)) {
        glue = &addScript<ActivateWhenInactive>(object("Glue"));
        glue->watched = &watched;
        glue->target = &target;
    }
    GameObject& watched;
    GameObject& target;
    ActivateWhenInactive* glue = nullptr;
};

TEST_F(GlueScene, TargetComesOnTheFrameAfterTheWatchedObjectGoesOffAndOnlyOnce) {
    start();
    frames(30);
    EXPECT_FALSE(target.isActive());
    watched.setActive(false);
    frames(1);
    EXPECT_TRUE(target.isActive());
    // Switched off again by the level, it stays off: the glue has done its one step.
    target.setActive(false);
    frames(5);
    EXPECT_FALSE(target.isActive());
    EXPECT_EQ(journal().calls(), (std::vector<std::string>{"on Finish", "off Finish"}));
}

TEST_F(GlueScene, AnObjectOffOnlyThroughItsParentDoesNotCount) {
    GameObject& holder = object("Holder");
    watched.setParent(&holder);
    start();
    holder.setActive(false);
    frames(3);
    EXPECT_FALSE(target.isActive());
}

TEST_F(GlueScene, EmptyWatchedFieldIsOneErrorNotOnePerFrame) {
    glue->watched = nullptr;
    start();
    frames(10);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("`watched`"), std::string::npos) << errors()[0];
    EXPECT_FALSE(target.isActive());
}

}  // namespace
}  // namespace digsite::testing
