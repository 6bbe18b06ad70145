#pragma once
// The main menu: counts the visit, shows advertising once the player has consented, offers
// Play, the store links and a remove-ads button.
// Level content sets: `BtnClickClip` (the click sound) and `TemporaryLoading` (a waiting
// cover, hidden at start); the buttons bind to the btn_ operations.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class AudioSource;
class GameObject;
template <class T>
class TypeBuilder;

class MainMenuUI final : public Behaviour {
    DIGSITE_COMPONENT(MainMenuUI)
public:
    std::string BtnClickClip;
    Ref<AudioSource> srcBtnClick;
    Ref<GameObject> TemporaryLoading;

    void Start() override;

    void btn_Play();
    void btn_RemoveAds();
    void btn_More_Fun();
    void btn_rate_Now();
    void PlaySound();

    static void describe(TypeBuilder<MainMenuUI>& type);
};

}  // namespace digsite
