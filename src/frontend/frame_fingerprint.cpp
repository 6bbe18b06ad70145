/*
 * Folds the bytes of a view and an interface frame into one running hash, so that equal values
 * stand for equal pictures. Objects are hashed by address as well as by the fields that show, so a
 * value means something only within the same process.
 */
#include "frontend/frame_fingerprint.h"

#include "backends/image_decoder.h"
#include "frontend/scene_view.h"
#include "frontend/ui_tree.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace digsite {

// Each byte is mixed in before the multiplication, so the order of the add() calls matters as well
// as their content.
void FrameFingerprint::add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash_ ^= bytes[i];
        hash_ *= 1099511628211ull;
    }
}

void FrameFingerprint::add(const std::string& text) {
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" differs from
    // "a", "bc". Without this overload the template would hash the string object, not its
    // characters.
    add(text.size());
    add(text.data(), text.size());
}

namespace {

void addPicture(FrameFingerprint& f, const PictureWidget& widget) {
    // A picture set at run time is a new decoded image each time; its address and size tell
    // one from the next.
    f.add(widget.picture.get());
    if (widget.picture) {
        f.add(widget.picture->width);
        f.add(widget.picture->height);
    }
}

void addMeshes(FrameFingerprint& f, const std::vector<MeshDraw>& draws) {
    // The count marks where the opaque list ends and the translucent one begins.
    f.add(draws.size());
    for (const MeshDraw& d : draws) {
        f.add(d.model);
        f.add(d.renderer);
        f.add(d.renderer->mesh);
        f.add(d.renderer->color);
    }
}

}  // namespace

void FrameFingerprint::add(const SceneView& view) {
    // The pointer is hashed even when null, so losing the camera changes the value too.
    add(view.camera);
    if (view.camera) {
        const GameObject& eye = view.camera->gameObject();
        add(eye.position());
        add(eye.rotation());
        add(view.camera->fov);
    }
    addMeshes(*this, view.opaque);
    addMeshes(*this, view.translucent);
}

void FrameFingerprint::add(const UiFrame& frame) {
    add(frame.scale);
    add(frame.windowWidth);
    add(frame.windowHeight);
    add(frame.elements.size());
    for (const UiElement& e : frame.elements) {
        add(e.object);
        add(e.rect);
        add(e.alpha);
        add(e.look);
        add(e.depth);
        add(e.textAlign);
        add(e.button);
        add(e.axisButton);
        add(e.image);
        if (e.image) {
            add(e.image->sprite);
            add(e.image->color);
            add(e.image->fillAmount);
            addPicture(*this, *e.image);
        }
        add(e.rawImage);
        if (e.rawImage) {
            add(e.rawImage->texture);
            addPicture(*this, *e.rawImage);
        }
        add(e.text);
        if (e.text) {
            add(e.text->text);
            add(e.text->fontSize);
            add(e.text->color);
        }
    }
}

// Needs no hash, so the caller can ask this first and skip the hashing when the answer is no.
bool stillPicture(const SceneView& view) {
    if (!view.emitters.empty()) return false;
    for (const MeshDraw& d : view.translucent)
        if (d.highlight) return false;
    return true;
}

}  // namespace digsite
