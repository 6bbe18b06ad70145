#include "level/RunTimeInst.h"
#include "game/carried.h"

#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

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
    carried<Text>(label).text = std::move(Inst);
    carried<Image>(gameObject()).setEnabled(true);
    label.setActive(true);
    startRoutine(closeAfter(time));
}

Routine RunTimeInst::closeAfter(int time) {
    co_await realtimeSeconds(time);
    carried<Image>(gameObject()).setEnabled(false);
    labelObject(gameObject()).setActive(false);
}

}  // namespace digsite
