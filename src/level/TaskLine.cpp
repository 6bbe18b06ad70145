/*
 * Watches the instruction popup's label each frame and copies a new text to every task label,
 * remembering it in task_ so that it outlives the popup.
 */
#include "level/TaskLine.h"

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace digsite {

void TaskLine::describe(TypeBuilder<TaskLine>& type) {
    type.field("popup", &TaskLine::popup)
        .field("labels", &TaskLine::labels)
        .field("prefix", &TaskLine::prefix);
}

void TaskLine::Start() {
    // The Image is optional; with no task yet it starts disabled.
    if (auto* backdrop = gameObject().getComponent<Image>()) backdrop->setEnabled(!task_.empty());
}

void TaskLine::Update() {
    const Text* shown = popup.get();
    // Only what the player can see counts: the popup's label is active while it shows.
    if (!shown || !shown->gameObject().isActiveInHierarchy() || shown->text.empty() ||
        shown->text == task_)
        return;
    // Stored without the prefix, so the comparison above matches the popup's raw text.
    task_ = shown->text;
    for (const Ref<Text>& label : labels)
        if (Text* t = label.get()) t->text = prefix + task_;
    if (auto* backdrop = gameObject().getComponent<Image>()) backdrop->setEnabled(true);
}

}  // namespace digsite
