/*
 * Registers the camera's fov and depth as fields under those names.
 */
#include "platform/render/camera.h"

#include "platform/content/type_registry.h"

namespace digsite {

void Camera::describe(TypeBuilder<Camera>& type) {
    type.field("fov", &Camera::fov).field("depth", &Camera::depth);
}

}  // namespace digsite
