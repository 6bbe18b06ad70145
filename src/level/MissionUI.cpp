/*
 * Ties the briefing panel to the game's time scale: Start and btnOpenBriefing show the panel and
 * freeze time, btnCloseBriefing hides it and lets time run. The mission text is written once, in
 * Start, so reopening shows the same text.
 */
#include "level/MissionUI.h"

#include <stdexcept>
#include <string>

#include "core/Preferences.h"
#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/ui/text.h"

namespace digsite {

void MissionUI::describe(TypeBuilder<MissionUI>& type) {
    type.field("txtMission", &MissionUI::txtMission)
        .field("panelMission", &MissionUI::panelMission)
        .field("missions", &MissionUI::missions)
        .op("btnCloseBriefing", &MissionUI::btnCloseBriefing)
        .op("btnOpenBriefing", &MissionUI::btnOpenBriefing);
}

void MissionUI::Start() {
    panelMission->setActive(true);
    const int level = Preferences::Instance()->Level();
    // Checked before indexing: level 3 reads missions[2], while level 0 or one past the list
    // throws.
    if (level < 1 || level > static_cast<int>(missions.size()))
        throw std::out_of_range("`missions` has " + std::to_string(missions.size()) +
                                " texts; there is none for level " + std::to_string(level));
    txtMission->text = missions[level - 1];
    engine().setTimeScale(0);
}

void MissionUI::btnCloseBriefing() {
    panelMission->setActive(false);
    // Sets full speed rather than restoring an earlier scale.
    engine().setTimeScale(1);
}

void MissionUI::btnOpenBriefing() {
    panelMission->setActive(true);
    engine().setTimeScale(0);
}

}  // namespace digsite
