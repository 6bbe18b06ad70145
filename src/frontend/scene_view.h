#pragma once
// What the frame shows of the 3D scene, gathered by one walk over the active objects before
// drawing: the renderers (opaque and translucent apart), the camera that renders, the
// particle emitters, the machines whose engines are heard, the animators, the hydraulic rams
// and the sound cues. Meshes and cameras under a Canvas are the interface's business and are
// left to it.

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace digsite {

class Animator;
class Camera;
class Engine;
class GameObject;
class Highlight;
class HydraulicJoint;
class HydraulicRam;
class ParticleEmitter;
class Renderer;
class SoundCue;
class VehicleController;

struct MeshDraw {
    glm::mat4 model{1.0f};
    const Renderer* renderer = nullptr;
    const Highlight* highlight = nullptr;  // pulsing marker, drawn translucent
};

struct SceneView {
    std::vector<MeshDraw> opaque;
    std::vector<MeshDraw> translucent;  // highlights and colours with alpha below 1
    // The enabled camera with the highest depth (the first of equals in scene order); none
    // draws the sky alone.
    const Camera* camera = nullptr;
    std::vector<const ParticleEmitter*> emitters;
    std::vector<const VehicleController*> vehicles;
    std::vector<Animator*> animators;  // interface ones included
    std::vector<const HydraulicRam*> rams;
    std::vector<const HydraulicJoint*> joints;
    std::vector<const SoundCue*> cues;
};

SceneView gatherScene(Engine& engine);

}  // namespace digsite
