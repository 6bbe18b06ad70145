#pragma once
// The privacy-consent panel: covers a front-end scene until the player presses Continue
// once; the consent is remembered under "PolicyAgreed" in the key-value store. Quit and a
// link to the privacy policy are the only other ways out.
// Level content: put it on the panel's root object, in a scene that waits for the player.

#include <string>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class PrivacyPolicyController final : public Behaviour {
    DIGSITE_COMPONENT(PrivacyPolicyController)
public:
    // The store key of the player's agreement.
    static constexpr const char* kPolicyAgreed = "PolicyAgreed";
    // The privacy-policy address, from the build's settings.
    const std::string PrivacyPolicyLink;

    PrivacyPolicyController();

    void Start() override;
    void OnClickContinueButton();
    void OnClickQuitButton();
    void OnClickPrivayButton();

    static void describe(TypeBuilder<PrivacyPolicyController>& type);
};

}  // namespace digsite
