// The interface without a window: layout, draw order, hits, button presses and the on-screen
// axis controls.

#include <gtest/gtest.h>

#include "frontend/pointer.h"
#include "frontend/ui_tree.h"
#include "platform/engine.h"
#include "platform/ui/axis_button.h"
#include "platform/ui/button.h"
#include "platform/ui/button_shortcut.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

namespace digsite {
namespace {

// Each expected rectangle can be worked out by hand. The anchors pick a point or span of the
// parent, the position moves it, and the pivot is the share of the element's own size that lies
// before that point. For the centred box, 1280 x 0.5 = 640 less 0.5 x 200 gives x = 540.
// "Stretched with margin" adds its size to the anchored span: 1280 - 40 = 1240 wide, starting at
// 640 - 620 = 20. y grows downwards, so a position of +40 lowers the box from 310 to 350.
TEST(LayoutTest, PlacesAnchorsPivotsAndOffsets) {
    const UiRect parent{0, 0, 1280, 720};
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        UiRect expected;
    };
    // In the last case the width is clamped before the pivot is applied: x stays at 640, where an
    // unclamped -5 would have shifted it to 642.5.
    const Case cases[] = {
        {"centred box",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {540, 310, 200, 100}},
        {"moved down",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 40},
         {200, 100},
         {540, 350, 200, 100}},
        {"top-left pinned", {0, 0}, {0, 0}, {0, 0}, {24, 24}, {96, 96}, {24, 24, 96, 96}},
        {"bottom-right pinned",
         {1, 1},
         {1, 1},
         {1, 1},
         {-24, -24},
         {430, 260},
         {826, 436, 430, 260}},
        {"stretched fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        {"stretched with margin",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 10},
         {-40, 80},
         {20, 10, 1240, 80}},
        {"negative size clamps to 0",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {-5, 10},
         {640, 355, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout l;
        l.anchorMin = c.anchorMin;
        l.anchorMax = c.anchorMax;
        l.pivot = c.pivot;
        l.position = c.position;
        l.size = c.size;
        const UiRect r = l.place(parent);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

// The scale is the smaller of width / 1280 and height / 720, and the canvas is the window divided
// by it. For 1024 x 768 that is min(0.8, 1.07) = 0.8, so the canvas is 1280 wide and 768 / 0.8 =
// 960 tall.
TEST(LayoutTest, CanvasScalesTheReferenceToFitAndGivesSpareRoomToTheLongSide) {
    const CanvasFrame same = canvasFrame(1280, 720);
    EXPECT_FLOAT_EQ(same.scale, 1.0f);
    const CanvasFrame big = canvasFrame(1920, 1080);
    EXPECT_FLOAT_EQ(big.scale, 1.5f);
    EXPECT_FLOAT_EQ(big.rect.width, 1280.0f);
    // A 4:3 screen: the width decides, the canvas grows taller than the reference.
    const CanvasFrame square = canvasFrame(1024, 768);
    EXPECT_FLOAT_EQ(square.scale, 0.8f);
    EXPECT_FLOAT_EQ(square.rect.width, 1280.0f);
    EXPECT_FLOAT_EQ(square.rect.height, 960.0f);
}

// Builds small interfaces in a real engine and reads them back through frames of a 1280 x 720
// window. At that size the canvas scale is 1, so the numbers given to the helpers are also window
// pixels for the pointer.
class InterfaceTest : public ::testing::Test {
protected:
    GameObject& canvas(const std::string& name, int order) {
        GameObject& o = engine.createObject(name);
        o.addComponent<Canvas>().sortingOrder = order;
        return o;
    }
    // With anchors and pivot all at the top left, r is simply an offset from the parent's corner
    // and a size, so nested boxes add up.
    GameObject& box(const std::string& name, GameObject& parent, UiRect r) {
        GameObject& o = engine.createObject(name, &parent);
        auto& l = o.addComponent<Layout>();
        l.anchorMin = l.anchorMax = l.pivot = {0, 0};
        l.position = {r.x, r.y};
        l.size = {r.width, r.height};
        return o;
    }
    // The label has no Layout, so it fills the button and lies over its Image. A press in the
    // middle therefore lands on the label first.
    Button& button(const std::string& name, GameObject& parent, UiRect r) {
        GameObject& o = box(name, parent, r);
        o.addComponent<Image>();
        auto& b = o.addComponent<Button>();
        engine.createObject("Label", &o).addComponent<Text>().text = name;
        return b;
    }
    // A frame is a snapshot: after changing an object or the pointer's focus, build a new one
    // before reading looks, opacity or hits. Pointers from find() and hit() lead into the frame,
    // so keep it in a variable while using them.
    UiFrame frame() { return buildUiFrame(engine, 1280, 720, pointer.focus()); }
    std::vector<std::string> order(const UiFrame& f) {
        std::vector<std::string> out;
        for (const UiElement& e : f.elements) out.push_back(e.object->path());
        return out;
    }

    Engine engine;
    PointerInput pointer;
};

// Top is created first but has the higher sorting order, so its cover comes last. Within Hud, Icon
// follows its parent Panel before the sibling Other, and the inactive box is left out.
TEST_F(InterfaceTest, CanvasesDrawBySortingOrderThenSceneOrderParentsFirst) {
    GameObject& top = canvas("Top", 5);
    box("Cover", top, {0, 0, 1280, 720}).addComponent<Image>();
    GameObject& hud = canvas("Hud", 0);
    GameObject& panel = box("Panel", hud, {0, 0, 400, 400});
    panel.addComponent<Image>();
    box("Icon", panel, {10, 10, 20, 20}).addComponent<Image>();
    box("Other", hud, {500, 0, 10, 10}).addComponent<Image>();
    GameObject& hidden = box("Hidden", hud, {0, 0, 10, 10});
    hidden.addComponent<Image>();
    hidden.setActive(false);
    EXPECT_EQ(order(frame()),
              (std::vector<std::string>{"Hud/Panel", "Hud/Panel/Icon", "Hud/Other", "Top/Cover"}));
}

// Inner lands at 100 + 10, 50 + 20, and its opacity is 0.5 x 0.5 = 0.25.
TEST_F(InterfaceTest, ChildrenAreLaidOutInTheirParentsRectangleAndGroupsMultiplyOpacity) {
    GameObject& hud = canvas("Hud", 0);
    GameObject& panel = box("Panel", hud, {100, 50, 400, 300});
    panel.addComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& inner = box("Inner", panel, {10, 20, 50, 60});
    inner.addComponent<CanvasGroup>().alpha = 0.5f;
    inner.addComponent<Image>();
    // No Layout: the element fills its parent.
    engine.createObject("Fill", &inner).addComponent<Image>();
    const UiFrame f = frame();
    const UiElement* e = f.find("Hud/Panel/Inner");
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->rect.x, 110);
    EXPECT_FLOAT_EQ(e->rect.y, 70);
    EXPECT_FLOAT_EQ(e->alpha, 0.25f);
    const UiElement* fill = f.find("Hud/Panel/Inner/Fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->rect.width, 50);
    EXPECT_FLOAT_EQ(fill->rect.height, 60);
}

// The button spans y 100 to 180 and the veil on the higher canvas ends at 120, so y = 140 reaches
// only the button while y = 110 lies under both.
TEST_F(InterfaceTest, HitsTheTopmostGraphicAndLabelsPassTheirPressToTheButton) {
    GameObject& hud = canvas("Hud", 0);
    Button& play = button("Play", hud, {100, 100, 200, 80});
    GameObject& cover = canvas("Cover", 1);
    GameObject& veil = box("Veil", cover, {0, 0, 1280, 120});
    veil.addComponent<Image>();
    // A bare text shields nothing.
    box("Caption", cover, {0, 0, 1280, 720}).addComponent<Text>().text = "caption";
    const UiFrame f = frame();
    const UiElement* onLabel = f.hit(200, 140);
    ASSERT_NE(onLabel, nullptr);
    EXPECT_EQ(onLabel->object->path(), "Hud/Play/Label");
    EXPECT_EQ(onLabel->button, &play);
    // The veil covers the button's upper edge: a press there hits the veil, no button.
    const UiElement* onVeil = f.hit(200, 110);
    ASSERT_NE(onVeil, nullptr);
    EXPECT_EQ(onVeil->button, nullptr);
    // A faded-out panel lets the pointer through.
    veil.addComponent<CanvasGroup>().alpha = 0.0f;
    // The earlier frame still holds the veil at full opacity, so the change shows only in a new
    // one.
    const UiFrame faded = frame();
    ASSERT_NE(faded.hit(200, 110), nullptr);
    EXPECT_EQ(faded.hit(200, 110)->button, &play);
}

// The click itself (bindings running) is shown end to end by the window test's Play press.
TEST_F(InterfaceTest, APressShowsItsLookAndSlidingOffCancelsIt) {
    GameObject& hud = canvas("Hud", 0);
    Button& play = button("Play", hud, {100, 100, 200, 80});
    UiFrame f = frame();
    pointer.press(PointerInput::kMouse, 150, 120, f);
    f = frame();
    EXPECT_EQ(f.find("Hud/Play")->look, ButtonLook::Pressed);
    // Sliding off and releasing elsewhere cancels.
    pointer.release(PointerInput::kMouse, 600, 600, f);
    EXPECT_TRUE(pointer.focus().pressed.empty());
    // No button is down now, so moving back over it gives the hovered look and does not revive the
    // cancelled press.
    pointer.move(PointerInput::kMouse, 150, 120, f);
    EXPECT_EQ(frame().find("Hud/Play")->look, ButtonLook::Hovered);
    play.interactable = false;
    f = frame();
    // The pointer is still over the button: disabled wins over hovered.
    EXPECT_EQ(f.find("Hud/Play")->look, ButtonLook::Disabled);
    pointer.press(PointerInput::kMouse, 150, 120, f);
    EXPECT_TRUE(pointer.focus().pressed.empty()) << "a disabled button takes no press";
}

TEST_F(InterfaceTest, AxisControlsHoldTheirAxisAtExactlyTheirValueWhilePressed) {
    GameObject& hud = canvas("Hud", 0);
    GameObject& up = box("Up", hud, {0, 0, 100, 100});
    up.addComponent<Image>();
    auto& raise = up.addComponent<AxisButton>();
    raise.axis = "ExcvatorArm";
    raise.value = -1;
    GameObject& fwd = box("Forward", hud, {200, 0, 100, 100});
    fwd.addComponent<Image>();
    auto& forward = fwd.addComponent<AxisButton>();
    forward.axis = "Vertical";

    UiFrame f = frame();
    // Pointer ids keep the two holds apart, so each finger can hold and release its own axis.
    pointer.press(1, 50, 50, f);   // one finger on the arm
    pointer.press(2, 250, 50, f);  // the other drives
    pointer.move(1, 900, 500, f);  // wandering off keeps the hold
    EXPECT_EQ(engine.input().axis("ExcvatorArm"), -1.0f);
    EXPECT_EQ(engine.input().axis("Vertical"), 1.0f);
    auto held = pointer.heldAxes();
    EXPECT_EQ(held.size(), 2u);
    // The release comes far from the control yet frees the axis: it is matched by pointer id, not
    // by position.
    pointer.release(1, 900, 500, f);
    EXPECT_EQ(engine.input().axis("ExcvatorArm"), 0.0f);
    // A panel hidden under the thumb lets go of its axis.
    fwd.setActive(false);
    // Nothing is sent to the pointer and no frame is built after hiding the control; the axis must
    // already read 0.
    EXPECT_EQ(engine.input().axis("Vertical"), 0.0f);
    EXPECT_TRUE(pointer.heldAxes().empty());
}

// Pause and Resume share one action, but only the shown one is listed, so the key has a single
// target. Locked stays visible with just its Button component disabled, which is enough to drop
// it.
TEST_F(InterfaceTest, ShortcutsListOnlyShownClickableButtons) {
    GameObject& hud = canvas("Hud", 0);
    Button& pause = button("Pause", hud, {0, 0, 90, 90});
    pause.gameObject().addComponent<ButtonShortcut>().action = "pause";
    Button& resume = button("Resume", hud, {100, 0, 90, 90});
    resume.gameObject().addComponent<ButtonShortcut>().action = "pause";
    resume.gameObject().setActive(false);
    Button& locked = button("Locked", hud, {200, 0, 90, 90});
    locked.gameObject().addComponent<ButtonShortcut>();
    locked.setEnabled(false);
    const UiFrame f = frame();
    ASSERT_EQ(f.shortcuts.size(), 1u);
    EXPECT_EQ(f.shortcuts[0].second, &pause);
}

}  // namespace
}  // namespace digsite
