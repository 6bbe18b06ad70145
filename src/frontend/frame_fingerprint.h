#pragma once
// A cheap summary of what a frame would put on screen, so a frame that would draw the same
// picture as the last one can keep it instead (a still menu then costs next to nothing under
// a software renderer, where blending the full-size interface is most of a frame).
//
// Everything the renderers read goes in: the camera and every mesh's matrix, mesh and colour,
// every interface element's rectangle, opacity, look, picture, text and colours. What changes
// with time alone (pulsing highlights, particles, the minimap's timed refresh) cannot be
// summed up this way; stillPicture() says no for those and the frame is drawn.

#include <cstddef>
#include <cstdint>
#include <string>

namespace digsite {

struct SceneView;
struct UiFrame;

class FrameFingerprint {
public:
    void add(const void* data, std::size_t size);
    template <class T>
    void add(const T& value) {
        add(&value, sizeof value);
    }
    void add(const std::string& text);
    void add(const SceneView& view);
    void add(const UiFrame& frame);
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Whether the view holds nothing that changes on screen with time alone.
bool stillPicture(const SceneView& view);

}  // namespace digsite
