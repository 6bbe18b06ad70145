/*
 * Polls a group's child count each frame and rewrites a label only when the remaining number
 * changes. Start insists on both handles; Update tolerates either one vanishing later.
 */
#include "level/PiecesLeft.h"

#include <algorithm>
#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace digsite {

void PiecesLeft::describe(TypeBuilder<PiecesLeft>& type) {
    type.field("group", &PiecesLeft::group)
        .field("limit", &PiecesLeft::limit)
        .field("label", &PiecesLeft::label)
        .field("format", &PiecesLeft::format);
}

// A group missing from the start is the content's fault, told once; one gone later is a
// finished stage.
void PiecesLeft::Start() {
    if (!group) throw std::runtime_error(gameObject().path() + ": PiecesLeft has no `group`");
    if (!label) throw std::runtime_error(gameObject().path() + ": PiecesLeft has no `label`");
    // Fills the label at once instead of waiting for the first update.
    Update();
}

void PiecesLeft::Update() {
    GameObject* pieces = group.get();
    Text* text = label.get();
    if (!pieces || !text) return;
    // With limit 13, 20 children give 7, and 13 or fewer give 0.
    const int n = std::max(0, pieces->childCount() - limit);
    if (n == shown_) return;
    shown_ = n;
    std::string line = format;
    // Only the first "{n}" is replaced; a format without it is shown unchanged.
    if (const auto at = line.find("{n}"); at != std::string::npos)
        line.replace(at, 3, std::to_string(n));
    text->text = line;
}

}  // namespace digsite
