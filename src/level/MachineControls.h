#pragma once
// What the controls are called and which keys work them, for the machine being driven (the
// one the minimap follows). The arm panel's captions follow the machine (a crane's tool is a
// magnet, not a bucket), and the controls legend lists the rows of the panels that are on,
// each with the keys or gamepad buttons of the live bindings, after whichever the player
// used last. The legend shows for `legendSeconds` of real time once play first runs (the
// briefing closed) and on toggleLegend (F1, the pad's back button, the HUD's Keys button).
// Level content sets: `machines` with `names` and `captions` (per machine, "Turn,Boom,Arm,
// Bucket": the four arm rows, an empty one unused), `captionLabels` (the arm panel's four
// captions), `drivePanel`, `armPanel`, `pickerPanel` with `pickerCaption`, `legend` (the
// legend's object) and `legendText`.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace digsite {

struct Bindings;
class Text;
template <class T>
class TypeBuilder;
enum class InputDevice;

class MachineControls final : public Behaviour {
    DIGSITE_COMPONENT(MachineControls)
public:
    std::vector<Ref<GameObject>> machines;
    std::vector<std::string> names;
    std::vector<std::string> captions;
    std::vector<Ref<Text>> captionLabels;
    Ref<GameObject> drivePanel;
    Ref<GameObject> armPanel;
    Ref<GameObject> pickerPanel;
    Ref<Text> pickerCaption;
    Ref<GameObject> legend;
    Ref<Text> legendText;
    float legendSeconds = 10.0f;

    void Start() override;
    void Update() override;

    void toggleLegend();
    // The legend's lines now: the machine's name, then one row per control.
    std::string legendLines() const;

    static void describe(TypeBuilder<MachineControls>& type);

private:
    int drivenIndex() const;
    void showLegend(bool on);

    bool played_ = false;
    double hideAt_ = -1.0;
};

// How a player reads an axis's binding on the device: "W / S", "left stick", "LB / RB".
// `positiveFirst` names the +1 end first (forward before back; raise is -1 on the joints).
std::string bindingWords(const Bindings& bindings, const std::string& axis, InputDevice device,
                         bool positiveFirst);
// How a player reads one action's binding: "Esc", "F1", "Start".
std::string actionWords(const Bindings& bindings, const std::string& action, InputDevice device);

}  // namespace digsite
