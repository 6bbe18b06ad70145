#pragma once
// Scripts reach the components their content must supply through carried<T>(object): a
// missing one is a content fault that ends the event with one ERROR line naming both.

#include "platform/scene/game_object.h"

namespace digsite {

template <class T>
T& carried(const GameObject& object) {
    return object.requireComponent<T>();
}

}  // namespace digsite
