#pragma once
// Carries no behaviour; kept so that the content which places it still loads.
// Level content sets no fields.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class modeonof final : public Behaviour {
    DIGSITE_COMPONENT(modeonof)
public:
    static void describe(TypeBuilder<modeonof>& type);
};

}  // namespace digsite
