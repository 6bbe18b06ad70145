/*
 * Fills the label once, in Awake, and throws if the object has no Text, so a misplaced component
 * is reported instead of showing nothing.
 */
#include "core/VersionLabel.h"

#include "core/build_settings.h"
#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace digsite {

void VersionLabel::describe(TypeBuilder<VersionLabel>&) {}

void VersionLabel::Awake() {
    Text* label = gameObject().getComponent<Text>();
    if (!label) throw std::runtime_error("VersionLabel on " + gameObject().path() + " has no Text");
    // The version is a string_view, which cannot be added to a literal directly.
    label->text = "v" + std::string(build::kVersion);
}

}  // namespace digsite
