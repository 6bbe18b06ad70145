#pragma once
// A view into the scene. With several enabled cameras the frontend draws them in order of
// depth, the highest last (on top).

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Camera final : public Component {
    DIGSITE_COMPONENT(Camera)
public:
    float fov = 60.0f;  // vertical field of view, degrees
    float depth = 0.0f;

    static void describe(TypeBuilder<Camera>& type);
};

}  // namespace digsite
