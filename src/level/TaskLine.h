#pragma once
// The task line: the current step's instruction kept on screen until the next one replaces
// it. The instruction popup shows a step for some seconds and goes; a player who looked
// away, or overshot the marker, still needs to read what to do. It copies what the popup
// shows (so no mission script needs to know it exists) and keeps it after the popup hides.
// Level content sets: `popup` (the popup's label), `labels` (the texts that show the task:
// the HUD's line, the briefing's "now" line), `prefix`. An Image on the line's own object (its
// backdrop) shows only once there is a task.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class Text;
template <class T>
class TypeBuilder;

class TaskLine final : public Behaviour {
    DIGSITE_COMPONENT(TaskLine)
public:
    Ref<Text> popup;
    std::vector<Ref<Text>> labels;
    std::string prefix = "Now: ";

    void Start() override;
    void Update() override;
    // The last instruction shown, or empty before the first.
    const std::string& task() const { return task_; }

    static void describe(TypeBuilder<TaskLine>& type);

private:
    std::string task_;
};

}  // namespace digsite
