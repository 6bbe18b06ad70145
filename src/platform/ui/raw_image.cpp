/*
 * Registers the texture of RawImage as an asset field for content.
 */
#include "platform/ui/raw_image.h"

#include "platform/content/type_registry.h"

namespace digsite {

void RawImage::describe(TypeBuilder<RawImage>& type) {
    type.asset("texture", &RawImage::texture);
}

}  // namespace digsite
