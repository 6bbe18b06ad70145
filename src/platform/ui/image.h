#pragma once
// A sprite of the interface, tinted; fillAmount (0..1) shows that share of it, as progress
// bars and countdown rings use it. A run-time `picture` (PictureWidget) replaces the sprite.

#include <string>

#include <glm/vec4.hpp>

#include "platform/ui/picture_widget.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Image final : public PictureWidget {
    DIGSITE_COMPONENT(Image)
public:
    std::string sprite;  // asset name; empty draws a plain rectangle
    glm::vec4 color{1.0f};
    float fillAmount = 1.0f;

    static void describe(TypeBuilder<Image>& type);
};

}  // namespace digsite
