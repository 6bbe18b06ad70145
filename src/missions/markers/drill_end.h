#pragma once
// What the two end markers of the driller levels share: a group of pieces the driller breaks
// away (its children), counted as gone one a frame on any level, and the end of the level
// once few enough are left, which freezes the driller where it stands (every frame from then
// on; the game manager acts on the first call only). Each marker says on which levels and
// at how many pieces left it ends: `Self::endsWith(level, left)`.
// Level content sets: `excavatordriller` (the driller, carrying a Rigidbody);
// `FracturedObject` and `Rock` are kept for the content but read by no step.

#include "core/GameManager.h"
#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/log/format.h"
#include "platform/log/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace digsite {

template <class Self>
class DrillEnd : public Behaviour {
public:
    Ref<GameObject> FracturedObject;
    Ref<GameObject> Rock;
    Ref<GameObject> excavatordriller;
    float count = 0.0f;       // children counted as gone
    float totalChild = 0.0f;  // children still expected

    void Start() override { totalChild = static_cast<float>(gameObject().childCount()); }

    void Update() override {
        const int left = gameObject().childCount();
        if (Self::endsWith(Preferences::Instance()->Level(), left)) completeLevel();
        if (totalChild > static_cast<float>(left)) {
            count += 1.0f;
            totalChild -= 1.0f;
            log().info(formatNumber(count));
        }
    }

    static void describe(TypeBuilder<Self>& type) {
        type.field("FracturedObject", &DrillEnd::FracturedObject)
            .field("Rock", &DrillEnd::Rock)
            .field("excavatordriller", &DrillEnd::excavatordriller)
            .field("count", &DrillEnd::count)
            .field("totalChild", &DrillEnd::totalChild);
    }

private:
    void completeLevel() {
        GameManager::Instance()->LevelComplete();
        excavatordriller->requireComponent<Rigidbody>().setConstraints(
            RigidbodyConstraints::FreezeAll);
    }
};

}  // namespace digsite
