#pragma once
// A texture shown as it is (no sprite slicing): downloaded promotion pictures.

#include <string>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class RawImage final : public Component {
    DIGSITE_COMPONENT(RawImage)
public:
    std::string texture;  // asset name

    static void describe(TypeBuilder<RawImage>& type);
};

}  // namespace digsite
