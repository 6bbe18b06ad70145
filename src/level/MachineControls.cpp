/*
 * Keeps the arm captions and the controls legend in step with the driven machine and the live
 * bindings. drivenIndex turns the minimap's target into an index that selects from both names and
 * captions, so those lists must keep the order of machines. Each frame Update writes the captions
 * first and then rebuilds the legend, whose arm rows read their names back from those same labels.
 * All showing and hiding of the legend goes through showLegend, which also drops any pending timed
 * hide. The free functions at the top turn raw binding names into words and return an empty string
 * when there is nothing to show.
 */
#include "level/MachineControls.h"

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/input/bindings.h"
#include "platform/services/minimap.h"
#include "platform/services/minimap_service.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

// Starts with one empty word, so the result is never empty: "" gives one empty word, and
// "Turn,,Arm" gives three with the middle one empty. Empty words are kept because position decides
// which arm row a caption belongs to. Spaces are not trimmed.
std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// One leading minus is dropped, so "-lefty" and "lefty" both read "left stick". A name not listed
// here comes back as it is, less that minus.
std::string stickWord(std::string axis) {
    if (!axis.empty() && axis[0] == '-') axis.erase(0, 1);
    if (axis == "leftx" || axis == "lefty") return "left stick";
    if (axis == "rightx" || axis == "righty") return "right stick";
    if (axis == "lefttrigger") return "LT";
    if (axis == "righttrigger") return "RT";
    return axis;
}

// Only the first binding of each end is named. An end with no binding shows as "-", so a lone
// first end reads like "W / -"; with both ends empty the result is "", which makes the legend skip
// the row. The empty checks must come before front(), which is undefined on an empty vector.
std::string pair(const std::vector<std::string>& first, const std::vector<std::string>& second,
                 std::string (*word)(const std::string&)) {
    if (first.empty() && second.empty()) return "";
    const std::string a = first.empty() ? "-" : word(first.front());
    const std::string b = second.empty() ? "-" : word(second.front());
    return a + " / " + b;
}

}  // namespace

std::string bindingWords(const Bindings& bindings, const std::string& axis, InputDevice device,
                         bool positiveFirst) {
    const auto it = bindings.axes.find(axis);
    if (it == bindings.axes.end()) return "";
    const AxisBinding& a = it->second;
    if (device == InputDevice::Pad) {
        // A stick or trigger binding wins over button pairs, and then positiveFirst plays no part,
        // since one word covers both directions.
        if (!a.padAxis.empty()) return stickWord(a.padAxis);
        return positiveFirst ? pair(a.padPositive, a.padNegative, padButtonWord)
                             : pair(a.padNegative, a.padPositive, padButtonWord);
    }
    return positiveFirst ? pair(a.positiveKeys, a.negativeKeys, keyWord)
                         : pair(a.negativeKeys, a.positiveKeys, keyWord);
}

std::string actionWords(const Bindings& bindings, const std::string& action, InputDevice device) {
    const auto it = bindings.actions.find(action);
    if (it == bindings.actions.end()) return "";
    const auto& list = device == InputDevice::Pad ? it->second.padButtons : it->second.keys;
    if (list.empty()) return "";
    return device == InputDevice::Pad ? padButtonWord(list.front()) : keyWord(list.front());
}

void MachineControls::describe(TypeBuilder<MachineControls>& type) {
    type.field("machines", &MachineControls::machines)
        .field("names", &MachineControls::names)
        .field("captions", &MachineControls::captions)
        .field("captionLabels", &MachineControls::captionLabels)
        .field("drivePanel", &MachineControls::drivePanel)
        .field("armPanel", &MachineControls::armPanel)
        .field("pickerPanel", &MachineControls::pickerPanel)
        .field("pickerCaption", &MachineControls::pickerCaption)
        .field("legend", &MachineControls::legend)
        .field("legendText", &MachineControls::legendText)
        .field("legendSeconds", &MachineControls::legendSeconds)
        .op("toggleLegend", &MachineControls::toggleLegend);
}

// Takes the first overlay whose target is in machines, and gives -1 with no minimap service or no
// match. Overlays without a target are passed over first, so an empty slot in machines can't match
// an empty target.
int MachineControls::drivenIndex() const {
    MinimapService* map = engine().services().minimap.get();
    if (!map) return -1;
    for (Minimap* overlay : map->overlays())
        if (GameObject* target = overlay->target.get())
            for (std::size_t i = 0; i < machines.size(); ++i)
                if (machines[i].get() == target) return static_cast<int>(i);
    return -1;
}

void MachineControls::Start() {
    showLegend(false);
}

void MachineControls::Update() {
    const int driven = drivenIndex();
    // With no known machine the captions keep their last text. The loop stops at the shorter list,
    // so labels beyond the given words are left alone too.
    if (driven >= 0 && static_cast<std::size_t>(driven) < captions.size()) {
        const std::vector<std::string> words = splitCommas(captions[driven]);
        for (std::size_t i = 0; i < captionLabels.size() && i < words.size(); ++i)
            if (Text* t = captionLabels[i].get(); t && t->text != words[i]) t->text = words[i];
    }
    // The first moment of play (the briefing closed): the legend shows for a while.
    if (!played_ && time().timeScale > 0.0f) {
        played_ = true;
        // showLegend clears hideAt_, so the hide time must be set after this call or the legend
        // would never close by itself. Opened at real time 42 with legendSeconds 10, it hides on
        // the first update at 52 or later.
        showLegend(true);
        hideAt_ = time().realtimeSinceStartup + legendSeconds;
    }
    // A negative hideAt_ means no hide is pending; showLegend(false) puts it back to -1, so this
    // fires once.
    if (hideAt_ >= 0.0 && time().realtimeSinceStartup >= hideAt_) showLegend(false);
    // Rebuilt each frame while visible, so a switch between keyboard and gamepad or a panel change
    // shows at once; the text is assigned only when it differs.
    if (legend && legend->isActive())
        if (Text* t = legendText.get()) {
            std::string lines = legendLines();
            if (t->text != lines) t->text = std::move(lines);
        }
}

void MachineControls::toggleLegend() {
    showLegend(!(legend && legend->isActive()));
}

// Dropping the timer here means a legend opened by toggleLegend stays until it is toggled again.
// The text is filled in the same call, so it never appears with old lines.
void MachineControls::showLegend(bool on) {
    hideAt_ = -1.0;
    if (GameObject* l = legend.get()) l->setActive(on);
    if (on)
        if (Text* t = legendText.get()) t->text = legendLines();
}

std::string MachineControls::legendLines() const {
    const Input& input = engine().input();
    const Bindings& b = input.bindings();
    // Every last device other than the pad is shown with keyboard words.
    const InputDevice device =
        input.lastDevice() == InputDevice::Pad ? InputDevice::Pad : InputDevice::Keyboard;
    const int driven = drivenIndex();
    std::string out = driven >= 0 && static_cast<std::size_t>(driven) < names.size()
                          ? names[driven]
                          : std::string("Controls");
    // A row needs both a name and a key, so an empty caption or an unbound axis leaves no line
    // behind.
    auto row = [&](const std::string& what, const std::string& keys) {
        if (!what.empty() && !keys.empty()) out += "\n" + what + ":  " + keys;
    };
    if (drivePanel && drivePanel->isActive()) {
        row("Drive", bindingWords(b, "Vertical", device, true));
        row("Steer", bindingWords(b, "Horizontal", device, false));
    }
    if (armPanel && armPanel->isActive()) {
        static const char* axes[] = {"ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm",
                                     "ExcvatorHand"};
        // axes has four entries in the order of the captions; the second bound guards against
        // fewer labels.
        for (std::size_t i = 0; i < 4 && i < captionLabels.size(); ++i)
            if (const Text* t = captionLabels[i].get())
                row(t->text, bindingWords(b, axes[i], device, false));
    }
    // The picker reuses the axis of the second arm row.
    if (pickerPanel && pickerPanel->isActive())
        row(pickerCaption ? pickerCaption->text : "Magnet",
            bindingWords(b, "ExcvatorArm", device, false));
    row("Pause", actionWords(b, "pause", device));
    row("Task and briefing", actionWords(b, "help", device));
    row("This list", actionWords(b, "legend", device));
    return out;
}

}  // namespace digsite
