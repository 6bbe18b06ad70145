#pragma once
// A texture shown as it is (no sprite slicing): downloaded promotion pictures.

#include <memory>
#include <string>

#include "platform/scene/component.h"

namespace digsite {

struct DecodedImage;
template <class T>
class TypeBuilder;

class RawImage final : public Component {
    DIGSITE_COMPONENT(RawImage)
public:
    std::string texture;  // asset name
    // Pixels set at run time (a downloaded picture), drawn instead of `texture`; not content.
    std::shared_ptr<const DecodedImage> picture;

    static void describe(TypeBuilder<RawImage>& type);
};

}  // namespace digsite
