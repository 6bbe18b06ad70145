#pragma once
// The settings screen, from the main menu and the pause panel: sound, window, graphics and
// camera rows, each with a value and buttons that lower and raise it (a flag flips either
// way), and the key and gamepad bindings, each remapped by pressing its button and then the
// new key or button (Escape or B keeps the old one). A key that then does two things at
// once is named in the warning line. Every change goes to the settings service and the
// input's bindings at once; the window applies and saves them.
// Level content sets: `values` (the value labels of the rows, in the order of the row
// numbers: 0 master volume, 1 effects, 2 music, 3 fullscreen, 4 vsync, 5 shadows, 6 render
// scale, 7 camera sensitivity, 8 invert camera), `bindings` (what each remap button changes:
// "axis NAME +", "axis NAME -" or "action NAME") with `bindingLabels`, and `warning`.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

class Text;
template <class T>
class TypeBuilder;

class SettingsScreen final : public Behaviour {
    DIGSITE_COMPONENT(SettingsScreen)
public:
    std::vector<Ref<Text>> values;
    std::vector<std::string> bindings;
    std::vector<Ref<Text>> bindingLabels;
    Ref<Text> warning;

    void Update() override;

    void lower(int row);
    void raise(int row);
    void remap(int index);
    void resetBindings();

    // The words a row shows now ("80%", "On", "High").
    std::string valueWords(int row) const;
    std::string bindingWords(int index) const;

    static void describe(TypeBuilder<SettingsScreen>& type);

private:
    void step(int row, int direction);
};

// Opens and closes a panel: the object it is on. The settings screen is one panel shared by
// the menu and the pause panel, so its Back closes it, whoever opened it.
class PanelSwitch final : public Component {
    DIGSITE_COMPONENT(PanelSwitch)
public:
    void open();
    void close();

    static void describe(TypeBuilder<PanelSwitch>& type);
};

}  // namespace digsite
