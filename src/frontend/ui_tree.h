#pragma once
// The interface as the player sees it this frame: every canvas laid out on the window, its
// visible elements in draw order with their rectangles in window pixels, their opacity and
// their button look. Drawing, pointer hits and keyboard shortcuts all read this one list,
// built once a frame by walking the canvases, so what is hit is exactly what is drawn.
//
// Order: canvases by sortingOrder (ties in scene order), then each canvas's objects parent
// before children, siblings in order: later is on top, as with a painter.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/scene/handle.h"
#include "platform/ui/layout.h"

namespace digsite {

class AxisButton;
class Button;
class ButtonShortcut;
class Engine;
class GameObject;
class Image;
class RawImage;
class Text;

enum class ButtonLook { Normal, Hovered, Pressed, Disabled };

struct UiElement {
    GameObject* object = nullptr;
    UiRect rect;                   // window pixels
    float alpha = 1.0f;            // product of the CanvasGroups above it
    const Image* image = nullptr;  // enabled graphics on the object, if any
    const RawImage* rawImage = nullptr;
    const Text* text = nullptr;
    std::string textAlign = "center";
    // The nearest Button or AxisButton on the object or above it (a label passes its press to
    // its button), and its look.
    Button* button = nullptr;
    AxisButton* axisButton = nullptr;
    ButtonLook look = ButtonLook::Normal;
    int depth = 0;  // draw index
};

// What the pointer layer reports back for the looks: the press in progress and the hover.
struct PointerFocus {
    Ref<GameObject> hovered;               // the button (or axis control) object under the mouse
    std::vector<Ref<GameObject>> pressed;  // pressed ones, any finger
};

struct UiFrame {
    std::vector<UiElement> elements;  // draw order
    float scale = 1.0f;               // window pixels per canvas unit
    int windowWidth = 0, windowHeight = 0;
    std::vector<std::pair<ButtonShortcut*, Button*>> shortcuts;  // shown, clickable buttons

    // The topmost element under the point that catches the pointer (any graphic does, as a
    // panel's backdrop shields what is behind it), or nullptr.
    const UiElement* hit(float x, float y) const;
    // The element of the object at `path`, or nullptr when it is not drawn.
    const UiElement* find(const std::string& path) const;
};

// Lays out every active, enabled Canvas below the engine's roots for the window's size.
UiFrame buildUiFrame(Engine& engine, int windowWidth, int windowHeight, const PointerFocus& focus);

// The rectangle of an object that is not a canvas element (the minimap overlay's corner) laid
// out on a full-window canvas.
UiRect placeOnScreen(const GameObject& object, int windowWidth, int windowHeight);

}  // namespace digsite
