/*
 * Runs a tool that carries objects to a place on levels 11, 12, 13 and 15, and merely counts the
 * trees it touches on level 14. On the carrying levels a contact finds its kLevels row and goes to
 * take or setDown, with count telling whether the tool is loaded. Each set-down reveals the next
 * object at the place and advances that level's counter. Both kinds of level end in Tovrin, which
 * reports completion after a delay.
 */
#include "missions/earthworks/newplanner.h"

#include <glm/vec3.hpp>

#include "core/GameManager.h"
#include "missions/earthworks/bucket_steps.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/log/format.h"
#include "platform/physics/collider.h"

namespace digsite {

using namespace earthworks;

namespace {
constexpr glm::vec3 kToolTilt{-90.0f, 0.0f, 0.0f};
constexpr int kLevelFourteenTrees = 5;
}  // namespace

// Level 14 has no row because OnTriggerEnter handles it before the search. A null fifth entry in
// the last list marks a level with four deliveries; setDown reads the total from it.
const newplanner::LevelSetup newplanner::kLevels[4] = {
    {11,
     "DigArea",
     0,
     &newplanner::GravelPlace,
     &newplanner::DigCount,
     {&newplanner::treeone, &newplanner::treetwo, &newplanner::treethree, &newplanner::treefour,
      nullptr}},
    {12,
     "tree",
     2,
     &newplanner::GravelPlace2,
     &newplanner::DigCount12,
     {&newplanner::treeone12, &newplanner::treetwo12, &newplanner::treethree12,
      &newplanner::treefour12, nullptr}},
    {13,
     "tree",
     2,
     &newplanner::GravelPlace3,
     &newplanner::DigCount13,
     {&newplanner::treeone13, &newplanner::treetwo13, &newplanner::treethree13,
      &newplanner::treefour13, nullptr}},
    {15,
     "tree",
     2,
     &newplanner::GravelPlace5,
     &newplanner::DigCount15,
     {&newplanner::treeone15, &newplanner::treetwo15, &newplanner::treethree15,
      &newplanner::treefour15, &newplanner::treefive15}},
};

// The counters are registered along with the references, so content can preset progress; setDown
// therefore checks the range before it indexes the row.
void newplanner::describe(TypeBuilder<newplanner>& type) {
    type.field("GravelPlace", &newplanner::GravelPlace)
        .field("GravelPlace2", &newplanner::GravelPlace2)
        .field("GravelPlace3", &newplanner::GravelPlace3)
        .field("GravelPlace5", &newplanner::GravelPlace5)
        .field("count", &newplanner::count)
        .field("isPicked", &newplanner::isPicked)
        .field("treeone", &newplanner::treeone)
        .field("treetwo", &newplanner::treetwo)
        .field("treethree", &newplanner::treethree)
        .field("treefour", &newplanner::treefour)
        .field("treeone12", &newplanner::treeone12)
        .field("treetwo12", &newplanner::treetwo12)
        .field("treethree12", &newplanner::treethree12)
        .field("treefour12", &newplanner::treefour12)
        .field("treeone15", &newplanner::treeone15)
        .field("treetwo15", &newplanner::treetwo15)
        .field("treethree15", &newplanner::treethree15)
        .field("treefour15", &newplanner::treefour15)
        .field("treefive15", &newplanner::treefive15)
        .field("treeone13", &newplanner::treeone13)
        .field("treetwo13", &newplanner::treetwo13)
        .field("treethree13", &newplanner::treethree13)
        .field("treefour13", &newplanner::treefour13)
        .field("gravel", &newplanner::gravel)
        .field("DigCount", &newplanner::DigCount)
        .field("DigCount12", &newplanner::DigCount12)
        .field("DigCount13", &newplanner::DigCount13)
        .field("DigCount14", &newplanner::DigCount14)
        .field("DigCount15", &newplanner::DigCount15)
        .field("levltwocount", &newplanner::levltwocount)
        .field("levlthreecount", &newplanner::levlthreecount)
        .op("PlayDust", &newplanner::PlayDust)
        .op("StopDust", &newplanner::StopDust);
}

void newplanner::OnTriggerEnter(Collider& other) {
    const int level = currentLevel();
    GameObject& body = other.gameObject();
    // This branch neither reads nor sets count, so trees can be touched one after another with no
    // place to visit in between.
    if (level == 14) {
        log().info(formatNumber(level));
        if (body.compareTag("tree")) countTree(body);
        return;
    }
    for (const LevelSetup& setup : kLevels) {
        if (setup.level != level) continue;
        log().info(formatNumber(level));
        if (body.compareTag(setup.takeTag) && !count) take(body, setup);
        if (body.compareTag("GravelPlace") && count) setDown(setup);
        return;
    }
}

// Loads the tool. The carried child is looked up first, so if it is missing childAt throws while
// count is still false and the body still exists.
void newplanner::take(GameObject& body, const LevelSetup& setup) {
    GameObject& tool = gameObject();
    childAt(tool, setup.carriedChild, "carried load").setActive(true);
    invoke([this] { PlayDust(); }, kDustDelaySeconds);
    rotateLocal(tool, kToolTilt, kTurnSeconds);
    count = true;
    destroy(body);
    (this->*(setup.place))->setActive(true);
}

// Empties the tool and reveals the next object, using the counter both as progress and as index
// into the row.
void newplanner::setDown(const LevelSetup& setup) {
    GameObject& tool = gameObject();
    childAt(tool, setup.carriedChild, "carried load").setActive(false);
    // Cleared before the range check, so a contact with a full place still leaves the tool empty
    // and able to take again.
    count = false;
    int& counter = this->*(setup.counter);
    // Level 15 fills the fifth entry and gets 5; levels 11 to 13 leave it null and get 4. The
    // range check below keeps that null entry from being used as an index.
    const int deliveries = setup.shown[4] ? 5 : 4;
    if (counter < 0 || counter >= deliveries) return;  // the place shows every object already
    const int delivery = counter;
    const Ref<GameObject>& shown = this->*(setup.shown[delivery]);
    // The row for the second delivery shows it before the tool turns back; the others turn
    // first. The turn back governs a tilt still running.
    if (delivery == 1) shown->setActive(true);
    rotateLocal(tool, kRest, kTurnSeconds);
    if (delivery != 1) shown->setActive(true);
    // On level 12 the fourth delivery has index 3 and stores 4, which equals the total and
    // completes the level. On level 15 the same step stores 4 of 5 and play goes on.
    counter = delivery + 1;
    // The fifth delivery of level 15 logs under the fourth's name.
    log().info("dig" + std::to_string(delivery < 4 ? delivery + 1 : 4) + formatNumber(counter));
    if (counter == deliveries) startRoutine(Tovrin());
}

// Counts a tree on touch, with no load shown and no tilt. If DigCount14 is preset to 3, the second
// tree touched brings it to 5 and completes the level.
void newplanner::countTree(GameObject& tree) {
    invoke([this] { PlayDust(); }, kDustDelaySeconds);
    ++DigCount14;
    destroy(tree);
    // Only the fifth tree completes; later ones keep counting.
    if (DigCount14 == kLevelFourteenTrees) startRoutine(Tovrin());
}

// Each start schedules its own stop, and the earliest one pending ends the dust: after starts at 0
// and 3 seconds it goes off at 5, not 8.
void newplanner::PlayDust() {
    childAt(gameObject(), kDustChild, "dust effect").setActive(true);
    invoke([this] { StopDust(); }, kDustSeconds);
}

void newplanner::StopDust() {
    childAt(gameObject(), kDustChild, "dust effect").setActive(false);
}

// Runs as a routine so that the contact handler returns at once and the completion call comes 3
// seconds later.
Routine newplanner::Tovrin() {
    co_await seconds(kCompleteDelaySeconds);
    GameManager::Instance()->LevelComplete();
}

}  // namespace digsite
