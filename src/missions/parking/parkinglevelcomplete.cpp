#include "missions/parking/parkinglevelcomplete.h"

#include "core/GameManager.h"
#include "missions/pipes/carry_steps.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"

namespace digsite {

using namespace missions;

namespace {

constexpr int kTreeLevel = 4;

}  // namespace

void parkinglevelcomplete::describe(TypeBuilder<parkinglevelcomplete>&) {}

void parkinglevelcomplete::OnTriggerEnter(Collider& other) {
    GameObject& body = other.gameObject();
    if (body.compareTag("Player")) GameManager::Instance()->LevelComplete();
    // The tag first: a body of any other tag costs no read of the progress store.
    if (body.compareTag("tree") && currentLevel() == kTreeLevel)
        GameManager::Instance()->LevelComplete();
}

}  // namespace digsite
