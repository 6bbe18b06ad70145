/*
 * Walks each root's tree depth first and pairs every script-held text with the object whose label
 * shows it, parents before children.
 */
#include "level/script_texts.h"

#include "level/InstructOnStart.h"
#include "level/MissionUI.h"
#include "platform/scene/game_object.h"

namespace digsite {
namespace {

// Entries point at strings inside the components, so they hold only while those components and
// their mission lists stay unchanged.
void collect(const GameObject& object, std::vector<ScriptText>& out) {
    for (const MissionUI* m : object.getComponents<MissionUI>())
        if (const Text* label = m->txtMission.get())
            for (const std::string& mission : m->missions)
                out.push_back({&label->gameObject(), &mission});
    // A popup without children is skipped, because front() needs at least one.
    for (const InstructOnStart* i : object.getComponents<InstructOnStart>())
        if (const GameObject* popup = i->RuntimeInstr.get(); popup && !popup->children().empty())
            out.push_back({popup->children().front(), &i->text});
    for (const GameObject* child : object.children()) collect(*child, out);
}

}  // namespace

std::vector<ScriptText> scriptTexts(const std::vector<GameObject*>& roots) {
    std::vector<ScriptText> out;
    for (const GameObject* root : roots) collect(*root, out);
    return out;
}

}  // namespace digsite
