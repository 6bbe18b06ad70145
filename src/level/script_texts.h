#pragma once
// The texts the level scripts put into labels from their own fields: every briefing of a
// MissionUI into its mission label, and an InstructOnStart's instruction into its popup's
// label (the popup's child 0). `digsite check` measures them with the labels' own texts.

#include <vector>

#include "platform/ui/text.h"

namespace digsite {

// Below each root, inactive objects included.
std::vector<ScriptText> scriptTexts(const std::vector<GameObject*>& roots);

}  // namespace digsite
