#pragma once
// The level selection: one button per level, open up to the highest unlocked level and
// locked beyond it; a button stores the chosen level and moves on to the loading scene.
// Level content sets: `levels` (buttons in level order, each with a child "lock" carrying an
// image; button i binds btnSelectLevel(i + 1)), `lockSprite`, or `multipleLocks` with
// `multipleLockSprite` (one lock picture per button), and `BtnClickClip`.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class AudioSource;
class Button;
template <class T>
class TypeBuilder;

class LevelSelection final : public Behaviour {
    DIGSITE_COMPONENT(LevelSelection)
public:
    std::string BtnClickClip;
    Ref<AudioSource> srcBtnClick;
    std::vector<Ref<Button>> levels;
    std::string lockSprite;
    bool multipleLocks = false;
    std::vector<std::string> multipleLockSprite;

    void Start() override;

    void btnSelectLevel(int levelNum);
    void btn_back();

    static void describe(TypeBuilder<LevelSelection>& type);

private:
    Routine toLoadingScene();
};

}  // namespace digsite
