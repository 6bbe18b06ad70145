#pragma once
// The first scene of the app: waits 3 seconds of game time, then loads "MainMenu".

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class SplashScene final : public Behaviour {
    DIGSITE_COMPONENT(SplashScene)
public:
    void Start() override { startRoutine(toMainMenu()); }
    static void describe(TypeBuilder<SplashScene>&) {}

private:
    Routine toMainMenu();
};

}  // namespace digsite
