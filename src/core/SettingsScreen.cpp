/*
 * Turns button presses into changes of the shared player settings and input bindings, and shows
 * their current values as text. The lower and raise operations both go through step, while remap
 * only names the binding to capture and leaves the key press to the input service. No label is
 * written by the operations: Update reads settings and bindings afresh every frame, so changes
 * made elsewhere show up too. PanelSwitch opens and closes the panel and ends a capture on
 * closing.
 */
#include "core/SettingsScreen.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/content/type_registry.h"
#include "platform/engine.h"
#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/services/services.h"
#include "platform/ui/text.h"

namespace digsite {

namespace {

std::string percent(float v) {
    // Rounds instead of truncating, because a float a hair under 80 percent would otherwise read
    // as 79%.
    return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
}

std::string onOff(bool v) {
    return v ? "On" : "Off";
}

float stepped(float value, float step, int direction, float low, float high) {
    // Steps land on whole multiples, so ten presses up and ten down come back exactly.
    const float n = std::round(value / step) + static_cast<float>(direction);
    // A value off the grid is snapped first: 0.83 raised by a step of 0.1 rounds to 8, becomes 9
    // and gives 0.9. At 1.0 the next step would be 1.1 and is clamped back to 1.0.
    return std::clamp(n * step, low, high);
}

std::string keyList(const std::vector<std::string>& keys) {
    // Names the first key only, even if more are bound; a dash stands for none.
    return keys.empty() ? "-" : keyWord(keys.front());
}

std::string padList(const std::vector<std::string>& buttons) {
    return buttons.empty() ? "-" : padButtonWord(buttons.front());
}

}  // namespace

void SettingsScreen::describe(TypeBuilder<SettingsScreen>& type) {
    type.field("values", &SettingsScreen::values)
        .field("bindings", &SettingsScreen::bindings)
        .field("bindingLabels", &SettingsScreen::bindingLabels)
        .field("warning", &SettingsScreen::warning)
        .op("lower", &SettingsScreen::lower)
        .op("raise", &SettingsScreen::raise)
        .op("remap", &SettingsScreen::remap)
        .op("resetBindings", &SettingsScreen::resetBindings);
}

void SettingsScreen::lower(int row) {
    step(row, -1);
}

void SettingsScreen::raise(int row) {
    step(row, +1);
}

// Rows are the numbers valueWords uses, so a new row needs a case in both switches. Flags ignore
// the direction.
void SettingsScreen::step(int row, int direction) {
    PlayerSettings& s = *engine().services().settings;
    switch (row) {
        case 0:
            s.masterVolume = stepped(s.masterVolume, 0.1f, direction, 0.0f, 1.0f);
            break;
        case 1:
            s.effectsVolume = stepped(s.effectsVolume, 0.1f, direction, 0.0f, 1.0f);
            break;
        case 2:
            s.musicVolume = stepped(s.musicVolume, 0.1f, direction, 0.0f, 1.0f);
            break;
        case 3:
            s.fullscreen = !s.fullscreen;
            break;
        case 4:
            s.vsync = !s.vsync;
            break;
        case 5: {
            static const std::vector<std::string> tiers = {"off", "low", "high"};
            const auto at = std::find(tiers.begin(), tiers.end(), s.shadows);
            // An unknown tier counts as "high": lowering it gives "low" and raising it gives
            // "high". The clamp below stops at either end instead of wrapping round.
            const int i = at == tiers.end() ? 2 : static_cast<int>(at - tiers.begin());
            s.shadows = tiers[std::clamp(i + direction, 0, 2)];
            break;
        }
        case 6:
            s.renderScale = stepped(s.renderScale, 0.25f, direction, 0.5f, 1.0f);
            break;
        case 7:
            s.cameraSensitivity = stepped(s.cameraSensitivity, 0.25f, direction, 0.25f, 3.0f);
            break;
        case 8:
            s.invertCamera = !s.invertCamera;
            break;
        default:
            throw std::runtime_error("SettingsScreen on " + gameObject().path() + ": no row " +
                                     std::to_string(row) + " (rows are 0 to 8)");
    }
    // Counts every accepted press, even one that clamping left without effect. An unknown row
    // throws before reaching this.
    ++s.version;
}

std::string SettingsScreen::valueWords(int row) const {
    const PlayerSettings& s = *engine().services().settings;
    switch (row) {
        case 0:
            return percent(s.masterVolume);
        case 1:
            return percent(s.effectsVolume);
        case 2:
            return percent(s.musicVolume);
        case 3:
            return s.fullscreen ? "Fullscreen" : "Window";
        case 4:
            return onOff(s.vsync);
        case 5: {
            std::string w = s.shadows;
            // The cast matters because toupper is undefined for negative values, which a plain
            // char can hold.
            if (!w.empty())
                w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
            return w;
        }
        case 6:
            return percent(s.renderScale);
        case 7:
            return percent(s.cameraSensitivity);
        case 8:
            return onOff(s.invertCamera);
        default:
            // Update asks for every entry of `values`, so a surplus label is blanked here, whereas
            // step throws for the same row.
            return "";
    }
}

void SettingsScreen::remap(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= bindings.size())
        throw std::runtime_error("SettingsScreen on " + gameObject().path() + ": no binding " +
                                 std::to_string(index));
    // The binding's text itself is the capture target, which is how bindingWords recognises the
    // row that is waiting.
    engine().input().setCapture(bindings[index]);
}

void SettingsScreen::resetBindings() {
    // Ends a pending remap before the defaults go in, so its row stops showing the prompt.
    engine().input().setCapture("");
    engine().input().setBindings(defaultBindings());
}

std::string SettingsScreen::bindingWords(int index) const {
    const Input& input = engine().input();
    // The index is not checked here; the loop in Update keeps it within `bindings`.
    const std::string& target = bindings[index];
    if (input.capture() == target) return "Press a key or button...";
    std::istringstream words(target);
    std::string kind, name, end;
    // "axis NAME -" splits into three words; an "action NAME" leaves `end` empty, and the action
    // branch does not use it.
    words >> kind >> name >> end;
    const Bindings& b = input.bindings();
    if (kind == "axis" && b.axes.count(name)) {
        const AxisBinding& a = b.axes.at(name);
        return keyList(end == "+" ? a.positiveKeys : a.negativeKeys) + "   |   " +
               padList(end == "+" ? a.padPositive : a.padNegative);
    }
    if (kind == "action" && b.actions.count(name)) {
        const ActionBinding& a = b.actions.at(name);
        return keyList(a.keys) + "   |   " + padList(a.padButtons);
    }
    // Reached when the kind is unknown or the input has no binding of that name.
    return "?";
}

void SettingsScreen::Update() {
    auto show = [](const Ref<Text>& label, std::string words) {
        // Skips empty label references, and assigns only when the words differ, so an unchanged
        // label is not written every frame.
        if (Text* t = label.get(); t && t->text != words) t->text = std::move(words);
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        show(values[i], valueWords(static_cast<int>(i)));
    for (std::size_t i = 0; i < bindingLabels.size() && i < bindings.size(); ++i)
        show(bindingLabels[i], bindingWords(static_cast<int>(i)));
    std::string w;
    for (const BindingConflict& c : findConflicts(engine().input().bindings())) {
        w = c.name + " does two things: " + c.first + " and " + c.second;
        // There is one warning line, so only the first conflict is named. With none, `w` stays
        // empty and clears an earlier warning.
        break;
    }
    show(warning, w);
}

void PanelSwitch::describe(TypeBuilder<PanelSwitch>& type) {
    type.op("open", &PanelSwitch::open).op("close", &PanelSwitch::close);
}

void PanelSwitch::open() {
    gameObject().setActive(true);
}

void PanelSwitch::close() {
    // Without this, a remap begun just before closing would still be waiting for a key with the
    // panel gone.
    engine().input().setCapture("");
    gameObject().setActive(false);
}

}  // namespace digsite
