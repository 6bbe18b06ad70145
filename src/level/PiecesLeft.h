#pragma once
// Glue for the driller's rock fields: how many more pieces the player must break, kept on a
// label. The end markers count a group's direct children and end the level at a limit, but
// nothing tells the player how far off that is. Each frame, while `group` exists, `label`
// shows `format` with "{n}" replaced by the group's child count above `limit` (0 once at or
// below it). A group that is gone (a first stage's rock destroys itself) writes nothing, so
// the next stage's counter can take the same label over.
// Level content sets: `group`, `limit`, `label`, and optionally `format`.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class Text;
template <class T>
class TypeBuilder;

class PiecesLeft final : public Behaviour {
    DIGSITE_COMPONENT(PiecesLeft)
public:
    Ref<GameObject> group;
    int limit = 13;
    Ref<Text> label;
    std::string format = "Pieces to break: {n}";

    void Start() override;
    void Update() override;

    static void describe(TypeBuilder<PiecesLeft>& type);

private:
    int shown_ = -1;  // the count on the label, -1 before the first write
};

}  // namespace digsite
