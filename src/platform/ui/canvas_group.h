#pragma once
// Fades a whole panel: alpha multiplies the opacity of everything below the object.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class CanvasGroup final : public Component {
    DIGSITE_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;

    static void describe(TypeBuilder<CanvasGroup>& type);
};

}  // namespace digsite
