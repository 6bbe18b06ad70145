/*
 * Moves trees one at a time to the level's place and completes the level once four stand there. A
 * trigger contact looks up the kLevels row for the current level, and that row supplies the
 * members the shared code works on. The count flag decides what a contact may do: a tree is taken
 * only while it is false, a delivery made only while it is true. The fourth delivery starts
 * Tovrin, which reports completion after a delay.
 */
#include "missions/earthworks/NEWJAW.h"

#include "core/GameManager.h"
#include "missions/earthworks/bucket_steps.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/log/format.h"
#include "platform/physics/collider.h"

namespace digsite {

using namespace earthworks;

// The rows hold pointers to members, so one static table serves any instance: OnTriggerEnter
// applies them to its own object. Each level has a separate counter, so deliveries on one leave
// the others' progress alone.
const NEWJAW::LevelSetup NEWJAW::kLevels[5] = {
    {6,
     0,
     &NEWJAW::treePlace,
     &NEWJAW::DigCount,
     {&NEWJAW::treeone, &NEWJAW::treetwo, &NEWJAW::treethree, &NEWJAW::treefour}},
    {7,
     0,
     &NEWJAW::treePlace7,
     &NEWJAW::DigCountseven,
     {&NEWJAW::treeone7, &NEWJAW::treetwo7, &NEWJAW::treethree7, &NEWJAW::treefour7}},
    {8,
     1,
     &NEWJAW::treePlace8,
     &NEWJAW::DigCounteight,
     {&NEWJAW::treeone8, &NEWJAW::treetwo8, &NEWJAW::treethree8, &NEWJAW::treefour8}},
    {9,
     1,
     &NEWJAW::treePlace9,
     &NEWJAW::DigCountnine,
     {&NEWJAW::treeone9, &NEWJAW::treetwo9, &NEWJAW::treethree9, &NEWJAW::treefour9}},
    {10,
     2,
     &NEWJAW::treePlace10,
     &NEWJAW::DigCountten,
     {&NEWJAW::treeone10, &NEWJAW::treetwo10, &NEWJAW::treethree10, &NEWJAW::treefour10}},
};

// The private counters are registered too, so content can start a level part way: with DigCount
// preset to 2, level 6 needs two more deliveries.
void NEWJAW::describe(TypeBuilder<NEWJAW>& type) {
    type.field("treePlace", &NEWJAW::treePlace)
        .field("treePlace7", &NEWJAW::treePlace7)
        .field("treePlace8", &NEWJAW::treePlace8)
        .field("treePlace9", &NEWJAW::treePlace9)
        .field("treePlace10", &NEWJAW::treePlace10)
        .field("treeone", &NEWJAW::treeone)
        .field("treetwo", &NEWJAW::treetwo)
        .field("treethree", &NEWJAW::treethree)
        .field("treefour", &NEWJAW::treefour)
        .field("treeone7", &NEWJAW::treeone7)
        .field("treetwo7", &NEWJAW::treetwo7)
        .field("treethree7", &NEWJAW::treethree7)
        .field("treefour7", &NEWJAW::treefour7)
        .field("treeone8", &NEWJAW::treeone8)
        .field("treetwo8", &NEWJAW::treetwo8)
        .field("treethree8", &NEWJAW::treethree8)
        .field("treefour8", &NEWJAW::treefour8)
        .field("treeone9", &NEWJAW::treeone9)
        .field("treetwo9", &NEWJAW::treetwo9)
        .field("treethree9", &NEWJAW::treethree9)
        .field("treefour9", &NEWJAW::treefour9)
        .field("treeone10", &NEWJAW::treeone10)
        .field("treetwo10", &NEWJAW::treetwo10)
        .field("treethree10", &NEWJAW::treethree10)
        .field("treefour10", &NEWJAW::treefour10)
        .field("count", &NEWJAW::count)
        .field("isPicked", &NEWJAW::isPicked)
        .field("gravel", &NEWJAW::gravel)
        .field("DigCount", &NEWJAW::DigCount)
        .field("DigCountseven", &NEWJAW::DigCountseven)
        .field("DigCounteight", &NEWJAW::DigCounteight)
        .field("DigCountnine", &NEWJAW::DigCountnine)
        .field("DigCountten", &NEWJAW::DigCountten);
}

void NEWJAW::OnTriggerEnter(Collider& other) {
    const int level = currentLevel();
    // Stays null on a level without a row, and the contact then does nothing, not even log.
    const LevelSetup* setup = nullptr;
    for (const LevelSetup& s : kLevels)
        if (s.level == level) setup = &s;
    if (!setup) return;

    const std::string levelLine = formatNumber(level);
    log().info(levelLine);
    GameObject& body = other.gameObject();
    GameObject& grab = gameObject();

    if (body.compareTag("tree") && !count) {
        log().info(levelLine);
        // childAt throws if the child is missing, so it runs before count changes and the tree is
        // destroyed.
        childAt(grab, setup->carriedChild, "carried tree").setActive(true);
        count = true;
        destroy(body);
        (this->*(setup->place))->setActive(true);
    }
    if (body.compareTag("GravelPlace") && count) {
        childAt(grab, setup->carriedChild, "carried tree").setActive(false);
        count = false;
        int& counter = this->*(setup->counter);
        if (counter < 0 || counter > 3) return;  // every tree is at the place already
        // Indexes the trees from zero: with the counter at 1 this shows trees[1], the second tree,
        // stores 2 and logs "dig2" followed by the new count.
        const int delivery = counter;
        (this->*(setup->trees[delivery]))->setActive(true);
        counter = delivery + 1;
        log().info("dig" + std::to_string(delivery + 1) + formatNumber(counter));
        // Reached by one delivery only, since the range check turns back further ones once the
        // counter is 4.
        if (counter == 4) startRoutine(Tovrin());
    }
}

Routine NEWJAW::Tovrin() {
    co_await seconds(kCompleteDelaySeconds);
    GameManager::Instance()->LevelComplete();
}

}  // namespace digsite
