/*
 * Runs the bucket's dig and unload work in levels 1 and 6, driven by the trigger areas it enters.
 * OnTriggerEnter picks a step from the level, the area's tag and a flag saying whether the bucket
 * is loaded. Unloading is a chain of timed callbacks: the bucket turns, the load vanishes in dust,
 * then the pile changes. Level 1 ends by showing the parking place, while level 6 repeats over
 * nested layers, freezing the excavator from each unload until the next layer is ready. The steps
 * find their parts by child index, so child order in the scene matters.
 */
#include "missions/earthworks/Digging.h"

#include <stdexcept>

#include <glm/vec3.hpp>

#include "level/RunTimeInst.h"
#include "missions/earthworks/bucket_steps.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"

namespace digsite {

using namespace earthworks;

namespace {

constexpr const char* kUnloadText = "Unload the mud on highlighted place";
constexpr const char* kParkText = "Park the excavator on highlighted place";
constexpr int kInstructionSeconds = 5;

constexpr glm::vec3 kLevelOneDumpTurn{-70.0f, 0.0f, 0.0f};
constexpr glm::vec3 kLevelOnePile{1.030811f, 1.030811f, 1.030811f};
constexpr float kLevelOnePileSeconds = 2.0f;

constexpr glm::vec3 kLevelSixDumpTurn{-21.0f, 0.0f, 0.0f};
// Added to the pile's height per load: five loads raise it by 5 x 0.13275 = 0.66375.
constexpr float kLayerRise = 0.13275f;
constexpr float kLayerRiseSeconds = 1.0f;
constexpr int kLevelSixLoads = 5;

}  // namespace

void Digging::describe(TypeBuilder<Digging>& type) {
    type.field("GravelPlace", &Digging::GravelPlace)
        .field("Parking", &Digging::Parking)
        .field("RuntimeInstr", &Digging::RuntimeInstr)
        .field("Excavator", &Digging::Excavator)
        .field("count", &Digging::count)
        .field("isPicked", &Digging::isPicked)
        .field("gravel", &Digging::gravel)
        .field("DigCount", &Digging::DigCount)
        .op("PlayDust", &Digging::PlayDust)
        .op("StopDust", &Digging::StopDust);
}

// Both tests in a level see the same contact, and digging sets the flag the second one wants; the
// differing tags keep one contact from digging and unloading at once.
void Digging::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (currentLevel() == 1) {
        if (body.compareTag("DigArea") && !count) levelOneDig(body);
        // `count` is never cleared: every later visit to a dump place unloads again.
        if (body.compareTag("GravelPlace") && count) levelOneUnload(body);
    }
    if (currentLevel() == 6) {
        if (body.compareTag("DigArea") && !isPicked) levelSixDig(body);
        if (body.compareTag("GravelPlace") && isPicked) levelSixUnload(body);
    }
}

void Digging::levelOneDig(GameObject& area) {
    digStart(
        *this, [this] { PlayDust(); }, [this] { showInstruction(kUnloadText); });
    // Set here rather than in a callback, so another dig area touched during the dig is ignored.
    count = true;
    destroy(area);
    GravelPlace->setActive(true);
}

void Digging::levelOneUnload(GameObject& place) {
    // Only the place's own renderer goes off. The object stays active because its pile child has
    // yet to grow.
    place.requireComponent<Renderer>().setEnabled(false);
    const Ref<GameObject> dumpPlace = place;
    rotateLocal(gameObject(), kLevelOneDumpTurn, kTurnSeconds, [this, dumpPlace] {
        childAt(gameObject(), kLoadChild, "load").setActive(false);
        PlayDust();
        GameObject& pile = childAt(*dumpPlace, kPileChild, "pile");
        // Parking appears when the pile has finished growing, not when the bucket has turned.
        scaleLocal(pile, kLevelOnePile, kLevelOnePileSeconds, [this] {
            Parking->setActive(true);
            showInstruction(kParkText);
        });
    });
}

void Digging::levelSixDig(GameObject& area) {
    // Remembered for levelSixUnload, which needs to know which layer this load came from.
    gravel = &area;
    log().info("Gravel Name" + area.name());
    digStart(
        *this, [this] { PlayDust(); }, [this] { showInstruction(kUnloadText); });
    // Hidden, not destroyed: it still holds the next layer until this load is unloaded.
    area.setActive(false);
    isPicked = true;
}

void Digging::levelSixUnload(GameObject& place) {
    // Holds the machine still while the bucket empties and the pile rises; nextLayer lifts it.
    Excavator->requireComponent<Rigidbody>().setConstraints(RigidbodyConstraints::FreezeAll);
    // Cleared before the animation, so a second contact with the dump place cannot unload the same
    // load again.
    isPicked = false;
    // The layer that gave this load is the one the stack advances past, even if the bucket
    // takes another load before the pile has risen.
    const Ref<GameObject> dug = gravel;
    const Ref<GameObject> dumpPlace = place;
    rotateLocal(gameObject(), kLevelSixDumpTurn, kTurnSeconds, [this, dug, dumpPlace] {
        childAt(gameObject(), kLoadChild, "load").setActive(false);
        PlayDust();
        GameObject& pile = childAt(*dumpPlace, kPileChild, "pile");
        // Axis 1 is y. The target is taken from the height at this moment, so a pile at 0 goes to
        // 0.13275 and, on the next load, to 0.2655.
        moveLocalAxis(pile, 1, pile.localPosition().y + kLayerRise, kLayerRiseSeconds, [this, dug] {
            // Counts finished rises. Starting from 0, loads 1 to 4 go on to nextLayer and the
            // fifth returns first.
            ++DigCount;
            if (DigCount == kLevelSixLoads) return;  // the machine stays frozen
            nextLayer(dug);
        });
    });
}

// The next layer takes the dug one's place in its holder, and the holder becomes the dig
// area.
void Digging::nextLayer(const Ref<GameObject>& dug) {
    // The next layer is a child of the dug one, so it is moved out before the dug one is
    // destroyed.
    GameObject& layer = childAt(*dug, 0, "next layer");
    GameObject* holder = dug->parent();
    // Each load climbs one parent: the tagged holder is what the next dig takes, and its own
    // parent is then the holder. Four advances therefore need four ancestors above the first
    // layer.
    if (!holder) throw std::runtime_error(dug->path() + " has no holder (a parent) to dig next");
    layer.setParent(holder);
    // Index 1 counts on the dug layer still being child 0 of the holder, so this must come before
    // destroy.
    childAt(*holder, 1, "next layer").setLocalPosition(glm::vec3(0.0f));
    holder->setTag("DigArea");
    destroy(*dug);
    // Clears every constraint, not just those added by the freeze.
    Excavator->requireComponent<Rigidbody>().setConstraints(RigidbodyConstraints::None);
}

void Digging::showInstruction(const char* text) {
    RuntimeInstr->requireComponent<RunTimeInst>().ShowInst(text, kInstructionSeconds);
}

void Digging::PlayDust() {
    childAt(gameObject(), kDustChild, "dust effect").setActive(true);
    invoke([this] { StopDust(); }, kDustSeconds);
}

void Digging::StopDust() {
    childAt(gameObject(), kDustChild, "dust effect").setActive(false);
}

}  // namespace digsite
