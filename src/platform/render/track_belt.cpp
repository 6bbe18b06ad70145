#include "platform/render/track_belt.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/speed_spin.h"

namespace digsite {

namespace {

constexpr float kPi = 3.14159265358979f;

struct LoopPoint {
    float y, z;    // centre of the link
    float normal;  // angle of its outward normal about x: 0 up, pi down
};

// s runs from the front of the bottom straight backwards, round the rear, forwards over the
// top and round the front.
LoopPoint onLoop(float s, float length, float radius) {
    const float half = length * 0.5f;
    const float arc = kPi * radius;
    if (s < length) return {-radius, half - s, kPi};
    s -= length;
    if (s < arc) {
        const float a = kPi + s / radius;  // down, then back, then up
        return {radius * std::cos(a), -half + radius * std::sin(a), a};
    }
    s -= arc;
    if (s < length) return {radius, -half + s, 0.0f};
    s -= length;
    const float a = s / radius;  // up, then forward, then down
    return {radius * std::cos(a), half + radius * std::sin(a), a};
}

}  // namespace

void TrackBelt::describe(TypeBuilder<TrackBelt>& type) {
    type.field("length", &TrackBelt::length).field("radius", &TrackBelt::radius);
}

void TrackBelt::Start() {
    machine_ = machineOf(gameObject());
    place();
}

void TrackBelt::LateUpdate() {
    const VehicleController* machine = machine_.get();
    // A machine whose engine is off stands (its controller brakes it): most of a level's fleet.
    if (!machine || !machine->engineRunning) return;
    const float step = machine->speed() * engine().time().deltaTime;
    if (step == 0.0f) return;
    travelled_ += step;
    place();
}

void TrackBelt::place() {
    GameObject& self = gameObject();
    const int links = self.childCount();
    if (links == 0 || !(length > 0.0f) || !(radius > 0.0f)) return;
    const float loop = 2.0f * length + 2.0f * kPi * radius;
    const float spacing = loop / static_cast<float>(links);
    const float shift = std::fmod(travelled_, loop);
    for (int i = 0; i < links; ++i) {
        float s = std::fmod(static_cast<float>(i) * spacing + shift, loop);
        if (s < 0.0f) s += loop;
        const LoopPoint p = onLoop(s, length, radius);
        GameObject* link = self.child(i);
        link->setLocalPosition({link->localPosition().x, p.y, p.z});
        // A turn of a about x takes +y to (0, cos a, sin a): the outward normal.
        link->setLocalRotation(glm::angleAxis(p.normal, glm::vec3(1, 0, 0)));
    }
}

}  // namespace digsite
