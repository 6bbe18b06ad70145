/*
 * Keeps the consent panel up until the store holds the player's agreement. Start hides the panel
 * if an earlier Continue was recorded; Continue itself tells the ads service, records the
 * agreement and hides the panel at once. Quit and the policy link leave both consent and panel as
 * they are.
 */
#include "core/PrivacyPolicyController.h"

#include "core/build_settings.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"

namespace digsite {

PrivacyPolicyController::PrivacyPolicyController()
    : PrivacyPolicyLink(build::privacyPolicyPage()) {}

void PrivacyPolicyController::describe(TypeBuilder<PrivacyPolicyController>& type) {
    type.property(
            "PrivacyPolicyLink",
            [](const PrivacyPolicyController& c) { return c.PrivacyPolicyLink; },
            [](PrivacyPolicyController&, const std::string&) {
                // The property can be read by content tools but not written: the member is const
                // and gets its value in the constructor.
                throw ContentValueError(
                    "", "PrivacyPolicyLink is a setting of the build, not a field to set");
            })
        .op("OnClickContinueButton", &PrivacyPolicyController::OnClickContinueButton)
        .op("OnClickQuitButton", &PrivacyPolicyController::OnClickQuitButton)
        .op("OnClickPrivayButton", &PrivacyPolicyController::OnClickPrivayButton);
}

void PrivacyPolicyController::Start() {
    // A missing key reads as 0, so the panel stays up on a first run.
    if (engine().store().getInt(kPolicyAgreed, 0) == 1) gameObject().setActive(false);
}

void PrivacyPolicyController::OnClickContinueButton() {
    engine().services().ads->setConsent(true);
    // Not flushed here: the store flushes with the next progress write or at a clean quit.
    engine().store().setInt(kPolicyAgreed, 1);
    gameObject().setActive(false);
}

void PrivacyPolicyController::OnClickQuitButton() {
    engine().services().app->quit();
}

void PrivacyPolicyController::OnClickPrivayButton() {
    engine().services().url->open(PrivacyPolicyLink);
}

}  // namespace digsite
