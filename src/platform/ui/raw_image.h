#pragma once
// A texture shown as it is (no sprite slicing). A run-time `picture` (PictureWidget), such as
// a downloaded promotion thumbnail, replaces the texture.

#include <string>

#include "platform/ui/picture_widget.h"

namespace digsite {

template <class T>
class TypeBuilder;

class RawImage final : public PictureWidget {
    DIGSITE_COMPONENT(RawImage)
public:
    std::string texture;  // asset name

    static void describe(TypeBuilder<RawImage>& type);
};

}  // namespace digsite
