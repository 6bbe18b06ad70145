#pragma once
// How an object looks: one of the built-in meshes in one colour. The windowed frontend draws
// it; headless runs keep it as data that content and scenarios can read.

#include <string>

#include <glm/vec4.hpp>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class Renderer final : public Component {
    DIGSITE_COMPONENT(Renderer)
public:
    std::string mesh = "box";  // box, cylinder, sphere, cone, plane or capsule
    glm::vec4 color{1.0f};

    static void describe(TypeBuilder<Renderer>& type);
};

}  // namespace digsite
