#pragma once
// A placeholder for a promotion that was never built: level content may carry it, and its
// two operations (at scene start, and Show for a button) do nothing.

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class TestPromo final : public Behaviour {
    DIGSITE_COMPONENT(TestPromo)
public:
    void Start() override {}
    void Show() {}

    static void describe(TypeBuilder<TestPromo>& type);
};

}  // namespace digsite
