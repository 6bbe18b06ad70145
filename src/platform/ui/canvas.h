#pragma once
// The root of an interface layer: the images, texts and buttons below it are drawn over the
// scene, canvases of higher sortingOrder over those of lower.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Canvas final : public Component {
    DIGSITE_COMPONENT(Canvas)
public:
    int sortingOrder = 0;

    static void describe(TypeBuilder<Canvas>& type);
};

}  // namespace digsite
