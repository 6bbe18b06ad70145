/*
 * Flattens the scene graph into the lists a frame works from. gatherScene walks each root depth
 * first through visit, which sorts enabled components by type into one SceneView. The view keeps
 * plain pointers to the components and owns none of them, so it must not outlive the objects it
 * was gathered from.
 */
#include "frontend/scene_view.h"

#include "platform/engine.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/camera.h"
#include "platform/render/highlight.h"
#include "platform/render/hydraulic_joint.h"
#include "platform/render/hydraulic_ram.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/renderer.h"
#include "platform/services/animator.h"
#include "platform/services/sound_cue.h"
#include "platform/ui/canvas.h"

namespace digsite {

namespace {

// A glowing part of a marker (a beam above a parking disc) goes out with the marker: the
// scripts that finish a marker switch off its own renderer only, and a beam still pulsing
// over a done place would send the player back to it.
bool markerDone(const GameObject& object) {
    // Only the direct parent is asked. It counts as done when its Highlight is still enabled but
    // its Renderer is off; a parent lacking either component never hides the child.
    const GameObject* parent = object.parent();
    if (!parent) return false;
    const auto* mark = parent->getComponent<Highlight>();
    const auto* shape = parent->getComponent<Renderer>();
    return mark && mark->isEnabled() && shape && !shape->isEnabled();
}

// An inactive object ends the walk for its whole subtree. `interface` is passed by value, so a
// Canvas marks its own object and descendants but not its siblings.
void visit(GameObject& object, SceneView& view, bool interface) {
    if (!object.isActiveInHierarchy()) return;
    interface = interface || object.getComponent<Canvas>();
    for (const auto& c : object.components()) {
        if (!c->isEnabled()) continue;
        // Tested before `interface`, because animators are gathered under a Canvas too.
        if (auto* a = dynamic_cast<Animator*>(c.get())) {
            view.animators.push_back(a);
        } else if (interface) {
            continue;
        } else if (auto* r = dynamic_cast<const Renderer*>(c.get())) {
            MeshDraw d{object.localToWorld(), r, object.getComponent<Highlight>()};
            // With a disabled highlight dropped, the colour's alpha alone picks the list: 0.5 goes
            // to translucent, 1.0 to opaque.
            if (d.highlight && !d.highlight->isEnabled()) d.highlight = nullptr;
            if (d.highlight && markerDone(object)) continue;
            (d.highlight || r->color.w < 0.999f ? view.translucent : view.opaque).push_back(d);
        } else if (auto* cam = dynamic_cast<const Camera*>(c.get())) {
            if (!view.camera || cam->depth > view.camera->depth) view.camera = cam;
        } else if (auto* e = dynamic_cast<const ParticleEmitter*>(c.get())) {
            view.emitters.push_back(e);
        } else if (auto* v = dynamic_cast<const VehicleController*>(c.get())) {
            view.vehicles.push_back(v);
        } else if (auto* ram = dynamic_cast<const HydraulicRam*>(c.get())) {
            view.rams.push_back(ram);
        } else if (auto* joint = dynamic_cast<const HydraulicJoint*>(c.get())) {
            view.joints.push_back(joint);
        } else if (auto* cue = dynamic_cast<const SoundCue*>(c.get())) {
            view.cues.push_back(cue);
        }
    }
    for (GameObject* child : object.children()) visit(*child, view, interface);
}

}  // namespace

SceneView gatherScene(Engine& engine) {
    SceneView view;
    for (GameObject* root : engine.roots()) visit(*root, view, false);
    return view;
}

}  // namespace digsite
