#pragma once
// The loading scene: a banner and a filling bar (`load`) for 5 seconds, then "Game".

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

class LoadingScene final : public Behaviour {
    DIGSITE_COMPONENT(LoadingScene)
public:
    void Start() override;
    void LateStart();

    static void describe(TypeBuilder<LoadingScene>& type);
};

// The loading bar: fills the image on its own object by a fifth of the frame time, so an
// empty bar is full when the 5 seconds run out.
class load final : public Behaviour {
    DIGSITE_COMPONENT(load)
public:
    void Update() override;
    static void describe(TypeBuilder<load>&) {}
};

}  // namespace digsite
