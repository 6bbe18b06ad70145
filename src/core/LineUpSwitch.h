#pragma once
// The main menu's campaign switch: shows the line-up this run plays (its picture, name and
// what its levels are about) and, pressed, reloads the menu into the next line-up: its
// content folder and its progress store, through the app (AppService::switchLineUp). The
// choice is kept in the player's settings, so the next launch starts on it. A run with no
// line-ups to choose between (a content folder of its own) hides the switch. The privacy
// agreement is the player's, not a line-up's: agreed in one (the switch is only reachable
// then), it holds in the other, so the switch never brings the consent card back.
// Level content sets: `lineUps` (the names the app knows, "a", "b") and `faces` (one object
// per line-up, shown while it plays, the others hidden); the switch's Button binds to
// btn_Switch.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class GameObject;
template <class T>
class TypeBuilder;

class LineUpSwitch final : public Behaviour {
    DIGSITE_COMPONENT(LineUpSwitch)
public:
    std::vector<std::string> lineUps;
    std::vector<Ref<GameObject>> faces;

    void Awake() override;

    void btn_Switch();

    static void describe(TypeBuilder<LineUpSwitch>& type);
    static void resetStatics() { carryAgreement = false; }

private:
    // Set by a switch from a line-up whose store holds the agreement; taken by the menu the
    // switch loads, before the consent card's Start reads the new store.
    static inline bool carryAgreement = false;

    // The index in lineUps of the line-up the app plays; -1 for none.
    int current() const;
};

}  // namespace digsite
