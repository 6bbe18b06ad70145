/*
 * Registers the sprite as an asset and the colour and fill amount as plain fields.
 */
#include "platform/ui/image.h"

#include "platform/content/type_registry.h"

namespace digsite {

void Image::describe(TypeBuilder<Image>& type) {
    type.asset("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount);
}

}  // namespace digsite
