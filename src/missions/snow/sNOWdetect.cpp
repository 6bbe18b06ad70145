/*
 * Each trigger entry is sorted by the current level and then by the body's tag. On levels 1 and 5
 * the vector a holds the load's target scale, growing with each piece and returning to zero at a
 * dump, while dumpcount picks the pile and starts the delayed completion. Dust and completion run
 * later through invoke and a routine, so the handler itself never waits.
 */
#include "missions/snow/sNOWdetect.h"

#include <stdexcept>
#include <string>

#include "core/GameManager.h"
#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/log/format.h"
#include "platform/physics/collider.h"

namespace digsite {

namespace {

GameObject& scoopChild(const GameObject& scoop, int index, const char* role) {
    GameObject* child = scoop.child(index);
    if (!child)
        throw std::runtime_error(scoop.path() + " has no child " + std::to_string(index) + " (" +
                                 role + ")");
    return *child;
}

GameObject& load(const GameObject& scoop) {
    return scoopChild(scoop, 0, "the load of snow");
}
GameObject& dust(const GameObject& scoop) {
    return scoopChild(scoop, 1, "the dust effect");
}

bool isSnow(const GameObject& body) {
    return body.tag() == "SNOW" || body.tag() == "SNOWW";
}

// Read anew at every test: the progress record is the store's, not this script's.
int level() {
    return Preferences::Instance()->Level();
}

}  // namespace

void sNOWdetect::describe(TypeBuilder<sNOWdetect>& type) {
    type.field("snow", &sNOWdetect::snow)
        .field("snow2", &sNOWdetect::snow2)
        .field("snow5", &sNOWdetect::snow5)
        .field("snow6", &sNOWdetect::snow6)
        .field("dumpcount", &sNOWdetect::dumpcount)
        .field("a", &sNOWdetect::a)
        .op("PlayDust", &sNOWdetect::PlayDust)
        .op("StopDust", &sNOWdetect::StopDust);
}

void sNOWdetect::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (level() == 1) {
        scoopOrDump(body, snow, snow2);
    } else if (level() == 5) {
        scoopOrDump(body, snow5, snow6);
    } else if (level() == 9) {
        // Both snow tags are swallowed here, but only the "SNOW" pieces matter to EnemyLeft's test
        // for the end of this level.
        if (isSnow(body)) {
            load(gameObject()).setActive(true);
            invoke([this] { PlayDust(); }, 0.1f);
            body.setActive(false);
        }
    }
}

void sNOWdetect::scoopOrDump(GameObject& body, Ref<GameObject>& firstPile,
                             Ref<GameObject>& secondPile) {
    // Looked up before the tag is tested, so on these levels a scoop without child 0 throws on any
    // touch.
    GameObject& C = load(gameObject());
    if (body.tag() == "dump") {
        if (dumpcount == 0) {
            dumpOnto(body, firstPile, C);
        } else if (dumpcount == 1) {
            // The second dump empties the load and starts the countdown to completion; later
            // entries would only raise dumpcount.
            dumpOnto(body, secondPile, C);
            startRoutine(Tovrin());
        }
        // An empty scoop still counts: the piles follow the order of the entries, not the load.
        ++dumpcount;
    }
    if (isSnow(body)) {
        C.setActive(true);
        // The target grows by a fixed step per piece: three pieces since the last dump give (0.18,
        // 0.18, 0.09).
        a += glm::vec3(0.06f, 0.06f, 0.03f);
        log().info(formatNumber(level()));
        invoke([this] { PlayDust(); }, 0.1f);
        scaleLocal(C, a, 1.0f);
        // A destroyed piece drops out of EnemyLeft's tag search, and that search running empty is
        // what opens the dump places.
        destroy(body);
    }
}

void sNOWdetect::dumpOnto(GameObject& dumpPlace, Ref<GameObject>& pile, GameObject& inScoop) {
    scaleLocal(*pile, glm::vec3(1.0f), 2.0f);
    scaleLocal(inScoop, glm::vec3(0.0f), 2.0f);
    auto* volume = &dumpPlace.requireComponent<BoxCollider>();
    // Off for good, so this dump place never counts a second entry.
    volume->setEnabled(false);
    // The next piece starts a new load, so its target is (0.06, 0.06, 0.03) again.
    a = glm::vec3(0.0f);
}

Routine sNOWdetect::Tovrin() {
    // Longer than the 2 second scaling in dumpOnto, so the second pile is fully grown before the
    // level completes.
    co_await seconds(3);
    GameManager::Instance()->LevelComplete();
}

void sNOWdetect::PlayDust() {
    dust(gameObject()).setActive(true);
    // With the 0.1 second delay before PlayDust, this stop comes about 5.1 seconds after the piece
    // was touched.
    invoke([this] { StopDust(); }, 5.0f);
}

void sNOWdetect::StopDust() {
    dust(gameObject()).setActive(false);
}

}  // namespace digsite
