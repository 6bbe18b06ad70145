#pragma once
// Where an interface element sits inside its parent's rectangle, in the 1280 x 720 reference
// units of its canvas (the window scales the canvas as a whole). The model is anchors plus
// offsets: anchorMin and anchorMax pick a sub-rectangle of the parent as fractions (0,0 the
// top-left corner, 1,1 the bottom-right: screens are read from the top), `size` is added to
// that span, and `position` moves the pivot away from its anchored place. Equal anchors give
// a fixed-size box pinned to one point of the parent; anchors 0 and 1 with size 0 fill it.
//
// An element without a Layout fills its parent, which is what backgrounds and button labels
// want, so content only lays out what is not a plain fill.

#include <string>

#include <glm/vec2.hpp>

#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;

// An axis-aligned rectangle in canvas units: x to the right, y down.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool contains(glm::vec2 point) const {
        return point.x >= x && point.y >= y && point.x < x + width && point.y < y + height;
    }
};

class Layout final : public Component {
    DIGSITE_COMPONENT(Layout)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f};          // the pivot's offset from its anchored place
    glm::vec2 size{100.0f, 100.0f};    // added to the anchors' span
    std::string textAlign = "center";  // a Text on this object: left, center or right

    // The element's rectangle inside `parent`.
    UiRect place(const UiRect& parent) const;

    static void describe(TypeBuilder<Layout>& type);
};

// The rectangle of an element with an optional Layout (none fills the parent).
UiRect placeElement(const Layout* layout, const UiRect& parent);

// The canvas for a window of the given pixel size: the reference size scaled by one factor,
// the largest at which 1280 x 720 still fits, so nothing laid out for the reference falls
// off a screen of another shape; the spare room goes to the long side. `scale` is window
// pixels per canvas unit.
struct CanvasFrame {
    UiRect rect;  // in canvas units, at the origin
    float scale = 1.0f;
};
constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;
CanvasFrame canvasFrame(int windowWidth, int windowHeight);

}  // namespace digsite
