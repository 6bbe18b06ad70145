/*
 * Shows a timed hint when an "Excavator" body enters at the one level it is meant for, then
 * destroys its own object.
 */
#include "missions/pipes/OntriggerDestroyMe.h"

#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"

namespace digsite {

using namespace missions;

namespace {

constexpr const char* kHintText = "Pick the Pipe and place it on it's place";
constexpr int kHintSeconds = 4;
constexpr int kPipeLevel = 2;

}  // namespace

void OntriggerDestroyMe::describe(TypeBuilder<OntriggerDestroyMe>& type) {
    type.field("RuntimeInstr", &OntriggerDestroyMe::RuntimeInstr);
}

void OntriggerDestroyMe::OnTriggerEnter(Collider& other) {
    if (currentLevel() == kPipeLevel && other.gameObject().compareTag("Excavator")) {
        showInstruction(*RuntimeInstr, kHintText, kHintSeconds);
        // Comes after the hint, because RuntimeInstr is a field of the component that goes away
        // with this object.
        destroy(gameObject());
    }
}

}  // namespace digsite
