#pragma once
// A line that tells the player what a button did when its work happens off screen or not at
// all on this desktop: a link opened in the browser (with its address, so a link that cannot
// open can still be typed), or that this build shows no ads. It shows for `seconds` of real
// time. Bound after the button's own operation, so the menu's behaviour stays as it is.
// Level content sets: `label` (an object with a Text, or whose first child has one; hidden
// at start), `messages`, `seconds`.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

template <class T>
class TypeBuilder;

class MenuNotice final : public Behaviour {
    DIGSITE_COMPONENT(MenuNotice)
public:
    Ref<GameObject> label;
    std::vector<std::string> messages;
    float seconds = 4.0f;

    void Start() override;
    void Update() override;

    void show(int index);
    // "Opened in your browser: ADDRESS" for the last link the game opened.
    void showLink();
    void showText(const std::string& text);

    static void describe(TypeBuilder<MenuNotice>& type);

private:
    double hideAt_ = -1.0;
};

}  // namespace digsite
