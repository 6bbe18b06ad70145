#pragma once
// The briefing panel: shows the level's mission text at scene start and holds the game
// (time scale 0) until the player closes it; it can be opened again at any time.
// Level content sets: `txtMission` (the label), `panelMission` (the panel) and `missions`
// (one text per level, element 0 for level 1). Two buttons bind btnCloseBriefing and
// btnOpenBriefing.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class Text;
template <class T>
class TypeBuilder;

class MissionUI final : public Behaviour {
    DIGSITE_COMPONENT(MissionUI)
public:
    Ref<Text> txtMission;
    Ref<GameObject> panelMission;
    std::vector<std::string> missions;

    void Start() override;

    void btnCloseBriefing();
    void btnOpenBriefing();

    static void describe(TypeBuilder<MissionUI>& type);
};

}  // namespace digsite
