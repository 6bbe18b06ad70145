/*
 * Awake brings a pending agreement into the current store, then shows the face that matches the
 * app's line-up. btn_Switch works out the next line-up, records it, notes the agreement, switches
 * the app and reloads the scene, whose Awake completes the hand-over. The static flag is what
 * links the two, since the component itself is replaced by the reload.
 */
#include "core/LineUpSwitch.h"

#include <algorithm>
#include <stdexcept>

#include "core/PrivacyPolicyController.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace digsite {

void LineUpSwitch::describe(TypeBuilder<LineUpSwitch>& type) {
    type.field("lineUps", &LineUpSwitch::lineUps)
        .field("faces", &LineUpSwitch::faces)
        .op("btn_Switch", &LineUpSwitch::btn_Switch);
}

// An empty name gives -1 even if the list should contain an empty entry.
int LineUpSwitch::current() const {
    const std::string& playing = engine().services().app->lineUp();
    const auto found = std::find(lineUps.begin(), lineUps.end(), playing);
    return playing.empty() || found == lineUps.end() ? -1
                                                     : static_cast<int>(found - lineUps.begin());
}

void LineUpSwitch::Awake() {
    if (carryAgreement) {
        // Cleared before use, so one switch carries the agreement into one store only.
        carryAgreement = false;
        KeyValueStore& store = engine().store();
        if (store.getInt(PrivacyPolicyController::kPolicyAgreed, 0) != 1)
            store.setInt(PrivacyPolicyController::kPolicyAgreed, 1);
    }
    // In Awake, so no frame shows the face the scene file was authored with.
    if (faces.size() != lineUps.size())
        throw std::runtime_error("LineUpSwitch on " + gameObject().path() + ": " +
                                 std::to_string(lineUps.size()) + " line-ups but " +
                                 std::to_string(faces.size()) + " faces");
    const int shown = current();
    // With no known line-up the whole object is hidden and the faces are left as they were.
    if (shown < 0) {
        gameObject().setActive(false);
        return;
    }
    // An empty face entry is skipped, but it still counts towards the size check above.
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (GameObject* face = faces[i].get()) face->setActive(static_cast<int>(i) == shown);
}

void LineUpSwitch::btn_Switch() {
    const int from = current();
    if (from < 0 || lineUps.size() < 2) return;
    // Wraps around: with two entries, index 0 leads to 1 and index 1 back to 0.
    const std::string& next = lineUps[(static_cast<std::size_t>(from) + 1) % lineUps.size()];
    // Without settings the switch still goes ahead, but the choice is not recorded here.
    if (PlayerSettings* settings = engine().services().settings.get()) {
        settings->lineUp = next;
        ++settings->version;
    }
    // Must be read before switchLineUp, while the store is still that of the line-up being left.
    // Plain assignment also clears the flag when there is no agreement.
    carryAgreement = engine().store().getInt(PrivacyPolicyController::kPolicyAgreed, 0) == 1;
    engine().services().app->switchLineUp(next);
    // The same scene again, from the other line-up's folder.
    engine().scenes().load(engine().scenes().current());
}

}  // namespace digsite
