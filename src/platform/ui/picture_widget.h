#pragma once
// What the two interface widgets that draw a picture share, `Image` (a sprite) and `RawImage`
// (a texture): a picture set at run time, such as a downloaded thumbnail, drawn in place of
// the authored sprite or texture. A field that shows such a picture holds a
// Ref<PictureWidget>, so content may point it at either widget.

#include <memory>
#include <string_view>

#include "platform/scene/component.h"

namespace digsite {

struct DecodedImage;

class PictureWidget : public Component {
public:
    // How content and error lines name a widget of either kind.
    static constexpr std::string_view kTypeName = "Image or RawImage";

    // Pixels set at run time, drawn instead of the authored asset while set; not content.
    std::shared_ptr<const DecodedImage> picture;
};

}  // namespace digsite
