#pragma once
// A text label of the interface; scripts write `text`, scenarios read it (`expect text`).

#include <string>

#include <glm/vec4.hpp>

#include "platform/scene/component.h"

namespace digsite {

class GameObject;
template <class T>
class TypeBuilder;

class Text final : public Component {
    DIGSITE_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 24;
    glm::vec4 color{1.0f};

    static void describe(TypeBuilder<Text>& type);
};

// A text a script puts into a label from a field of its own (a briefing, an instruction):
// measured against that label's rectangle by `digsite check` like the label's own text.
struct ScriptText {
    const GameObject* label;
    const std::string* text;
};

}  // namespace digsite
