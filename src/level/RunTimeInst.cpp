/*
 * Shows a text on the popup and starts a routine that hides it again after a real-time wait. Both
 * halves switch the Image and the child label, not the popup object itself, which runs the
 * routine.
 */
#include "level/RunTimeInst.h"
#include "platform/scene/game_object.h"

#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

// Looked up on each use, so child order matters: the label must stay first.
GameObject& labelObject(const GameObject& popup) {
    GameObject* child = popup.child(0);
    if (!child)
        throw std::runtime_error("the popup " + popup.path() + " has no child 0 (its label)");
    return *child;
}

}  // namespace

void RunTimeInst::describe(TypeBuilder<RunTimeInst>& type) {
    type.op("ShowInst", &RunTimeInst::ShowInst);
}

void RunTimeInst::ShowInst(std::string Inst, int time) {
    GameObject& label = labelObject(gameObject());
    label.requireComponent<Text>().text = std::move(Inst);
    gameObject().requireComponent<Image>().setEnabled(true);
    label.setActive(true);
    startRoutine(closeAfter(time));
}

Routine RunTimeInst::closeAfter(int time) {
    // Resumes in real time, so a time scale of 0 does not delay it.
    co_await realtimeSeconds(time);
    gameObject().requireComponent<Image>().setEnabled(false);
    labelObject(gameObject()).setActive(false);
}

}  // namespace digsite
