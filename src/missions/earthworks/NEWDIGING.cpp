#include "missions/earthworks/NEWDIGING.h"

#include <glm/vec3.hpp>

#include "core/GameManager.h"
#include "missions/earthworks/bucket_steps.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/log/format.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/services/services.h"

namespace digsite {

using namespace earthworks;

namespace {

constexpr glm::vec3 kDumpTurn{-70.0f, 0.0f, 0.0f};
constexpr glm::vec3 kLevelTenTurn{-61.0f, 0.0f, 0.0f};
constexpr float kPileSeconds = 2.0f;
constexpr float kFirstLevelTenPileSeconds = 3.0f;

// Pile sizes of the three-load levels; level 2's first pile is flatter than the others'.
constexpr glm::vec3 kLevelTwoFirstPile{0.3145193f, 0.2645319f, 0.1768267f};
constexpr float kThreeLoadPiles[] = {0.3145193f, 0.4502901f, 0.6145193f};

// Pile sizes of the five-load levels, by dumps finished before. Level 4's fifth size keeps
// the fourth's depth.
constexpr glm::vec3 kLevelFourPiles[] = {
    {0.3145193f, 0.2645319f, 0.1768267f}, {0.4145193f, 0.3645319f, 0.2768267f},
    {0.5145193f, 0.4645319f, 0.3768267f}, {0.6145193f, 0.5645319f, 0.4768267f},
    {0.7145193f, 0.6645319f, 0.4768267f},
};
constexpr float kLevelFivePiles[] = {0.5145193f, 0.5502901f, 0.7161347f, 0.8265212f, 1.048591f};
constexpr int kFiveLoads = 5;

constexpr float kLevelTenPiles[] = {0.4145193f, 0.4502901f, 0.745193f};

glm::vec3 uniform(float s) {
    return glm::vec3(s);
}

}  // namespace

void NEWDIGING::describe(TypeBuilder<NEWDIGING>& type) {
    type.field("loader", &NEWDIGING::loader)
        .field("loader2", &NEWDIGING::loader2)
        .field("exacavatorcam", &NEWDIGING::exacavatorcam)
        .field("excavatorold", &NEWDIGING::excavatorold)
        .field("excavatorctrl", &NEWDIGING::excavatorctrl)
        .field("excavatorold2", &NEWDIGING::excavatorold2)
        .field("GravelPlace", &NEWDIGING::GravelPlace)
        .field("GravelPlace2", &NEWDIGING::GravelPlace2)
        .field("GravelPlace3", &NEWDIGING::GravelPlace3)
        .field("GravelPlace4", &NEWDIGING::GravelPlace4)
        .field("GravelPlace5", &NEWDIGING::GravelPlace5)
        .field("RuntimeInstr", &NEWDIGING::RuntimeInstr)
        .field("Excavator", &NEWDIGING::Excavator)
        .field("GravelPlace6", &NEWDIGING::GravelPlace6)
        .field("GravelPlace7", &NEWDIGING::GravelPlace7)
        .field("GravelPlace8", &NEWDIGING::GravelPlace8)
        .field("GravelPlace10", &NEWDIGING::GravelPlace10)
        .field("count", &NEWDIGING::count)
        .field("isPicked", &NEWDIGING::isPicked)
        .field("gravel", &NEWDIGING::gravel)
        .field("DigCount", &NEWDIGING::DigCount)
        .field("DigCountfour", &NEWDIGING::DigCountfour)
        .field("DigCountfive", &NEWDIGING::DigCountfive)
        .field("levltwocount", &NEWDIGING::levltwocount)
        .field("levlthreecount", &NEWDIGING::levlthreecount)
        .field("levelcountten", &NEWDIGING::levelcountten)
        .op("PlayDust", &NEWDIGING::PlayDust)
        .op("StopDust", &NEWDIGING::StopDust)
        .op("PlayDust2", &NEWDIGING::PlayDust2)
        .op("StopDust2", &NEWDIGING::StopDust2);
}

void NEWDIGING::OnTriggerEnter(Collider& other) {
    // Read once per contact: nothing a contact does changes the stored level.
    const int level = currentLevel();
    const bool hasBranch = (level >= 2 && level <= 8) || level == 10;
    if (!hasBranch) return;
    log().info(formatNumber(level));

    GameObject& body = other.gameObject();
    if (level == 10) {
        // Level 10 never sets `count`: every dig area counts.
        if (body.compareTag("DigArea") && !count) levelTenDig(body);
        return;
    }
    if (body.compareTag("DigArea") && !count) dig(body, level);
    if (body.compareTag("GravelPlace") && count) dump(body, level);
}

void NEWDIGING::dig(GameObject& area, int level) {
    digStart(*this, [this] { PlayDust(); });
    count = true;
    destroy(area);
    switch (level) {
        case 2:
            GravelPlace2->requireComponent<Renderer>().setEnabled(true);
            break;
        case 3:
            GravelPlace3->setActive(true);
            break;
        case 4:
            GravelPlace4->setActive(true);
            break;
        case 5:
            GravelPlace5->setActive(true);
            break;
        case 6:
            GravelPlace6->setActive(true);
            break;
        case 7:
            GravelPlace7->setActive(true);
            break;
        case 8:
            GravelPlace8->setActive(true);
            break;
        default:
            break;
    }
}

void NEWDIGING::dump(GameObject& place, int level) {
    const bool fiveLoads = level == 4 || level == 5;
    if (fiveLoads) place.requireComponent<Renderer>().setEnabled(false);
    GameObject& self = gameObject();
    rotateLocal(self, kDumpTurn, kTurnSeconds);
    childAt(self, kLoadChild, "load").setActive(false);
    PlayDust();
    count = false;
    GameObject& pile = childAt(place, kPileChild, "pile");
    if (fiveLoads)
        fiveLoadPile(pile, level);
    else
        threeLoadPile(place, pile, level);
}

void NEWDIGING::threeLoadPile(GameObject& place, GameObject& pile, int level) {
    int& counter = level == 3 ? levlthreecount : levltwocount;
    switch (counter) {
        case 0:
            scaleLocal(pile, level == 2 ? kLevelTwoFirstPile : uniform(kThreeLoadPiles[0]),
                       kPileSeconds);
            counter = 1;
            returnTween(*this);
            log().info(formatNumber(counter));
            break;
        case 1:
            scaleLocal(pile, uniform(kThreeLoadPiles[1]), kPileSeconds);
            counter = 2;
            returnTween(*this);
            log().info(formatNumber(counter));
            break;
        case 2:
            scaleLocal(pile, uniform(kThreeLoadPiles[2]), kPileSeconds);
            returnTween(*this);
            log().info("complete2");
            if (level == 2) {
                engine().services().minimap->removeMarker(place);
                startRoutine(nextpoints());
                counter = 0;  // a dump before the hand-over ends starts the pile over
            } else {
                startRoutine(Tovrin());  // a further dump completes again; the first one wins
            }
            break;
        default:
            break;
    }
}

void NEWDIGING::fiveLoadPile(GameObject& pile, int level) {
    const int before = level == 4 ? DigCountfour : DigCountfive;
    // Content may preset the counter: out of the table, nothing grows (and the bucket stays
    // turned out, as after the fifth dump).
    if (before < 0 || before >= kFiveLoads) return;
    const glm::vec3 size = level == 4 ? kLevelFourPiles[before] : uniform(kLevelFivePiles[before]);
    // The counter moves only when the pile has grown, and to the size's own index: two dumps
    // that start from the same count grow the same pile and count once.
    scaleLocal(pile, size, kPileSeconds, [this, level, before] {
        int& counter = level == 4 ? DigCountfour : DigCountfive;
        counter = before + 1;
        if (level == 5) log().info(formatNumber(counter));
        returnTween(*this);
        if (counter == kFiveLoads) {
            startRoutine(Tovrin());
            log().info(level == 4 ? "complete4" : "complete5");
        }
    });
}

void NEWDIGING::levelTenDig(GameObject& area) {
    invoke([this] { PlayDust2(); }, kDustDelaySeconds);
    rotateLocal(gameObject(), kLevelTenTurn, kTurnSeconds);
    GameObject& place = *GravelPlace10;
    GameObject& pile = childAt(place, kPileChild, "pile");
    engine().services().minimap->removeMarker(place);
    switch (levelcountten) {
        case 0:
            scaleLocal(pile, uniform(kLevelTenPiles[0]), kFirstLevelTenPileSeconds, [this] {
                // A third dig may have handed over already and switched the excavator off:
                // there is nothing left to hand over, and an inactive bucket starts nothing.
                if (gameObject().isActiveInHierarchy()) startRoutine(nextpoints2());
            });
            returnTween(*this);
            break;
        case 1:
            scaleLocal(pile, uniform(kLevelTenPiles[1]), kPileSeconds);
            returnTween(*this);
            break;
        case 2:
            scaleLocal(pile, uniform(kLevelTenPiles[2]), kPileSeconds);
            returnTween(*this);
            log().info("complete2");
            startRoutine(nextpoints2());
            break;
        default:
            break;
    }
    ++levelcountten;
    destroy(area);
}

void NEWDIGING::PlayDust() {
    childAt(gameObject(), kDustChild, "dust effect").setActive(true);
    // Not paired with later starts: the earliest pending stop ends the dust.
    invoke([this] { StopDust(); }, kDustSeconds);
}

void NEWDIGING::StopDust() {
    childAt(gameObject(), kDustChild, "dust effect").setActive(false);
}

void NEWDIGING::PlayDust2() {
    childAt(gameObject(), kSecondDustChild, "second dust effect").setActive(true);
    invoke([this] { StopDust2(); }, kDustSeconds);
}

void NEWDIGING::StopDust2() {
    childAt(gameObject(), kSecondDustChild, "second dust effect").setActive(false);
}

Routine NEWDIGING::Tovrin() {
    co_await seconds(kCompleteDelaySeconds);
    GameManager::Instance()->LevelComplete();
}

// The hand-over fades the cover in over the swap of machine, camera and panel, and out again.
Routine NEWDIGING::nextpoints() {
    co_await seconds(2);
    engine().services().fader->fadeIn(1.0f);
    excavatorctrl->setActive(false);
    excavatorold->setActive(false);
    exacavatorcam->setActive(false);
    co_await seconds(1);
    loader->setActive(true);
    engine().services().fader->fadeOut(1.0f);
    Excavator->setActive(false);
}

Routine NEWDIGING::nextpoints2() {
    exacavatorcam->setActive(false);
    excavatorctrl->setActive(false);
    excavatorold2->setActive(false);
    loader2->setActive(true);
    co_await seconds(0.5);
    engine().services().fader->fadeOut(1.0f);
    Excavator->setActive(false);
}

}  // namespace digsite
