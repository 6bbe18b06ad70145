// Settings files and the mapping from devices to axes and actions, without a display.

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "frontend/controls.h"
#include "frontend/settings.h"
#include "platform/input/input.h"

namespace digsite {
namespace {

struct Devices {
    Devices(std::vector<SDL_Scancode> k = {}, std::map<SDL_GameControllerAxis, float> s = {},
            std::vector<SDL_GameControllerButton> b = {})
        : keys(std::move(k)), sticks(std::move(s)), buttons(std::move(b)) {}
    std::vector<SDL_Scancode> keys;
    std::map<SDL_GameControllerAxis, float> sticks;
    std::vector<SDL_GameControllerButton> buttons;
    DeviceState state() const {
        DeviceState s;
        s.key = [this](SDL_Scancode k) { return std::count(keys.begin(), keys.end(), k) > 0; };
        s.padAxis = [this](SDL_GameControllerAxis a) {
            auto it = sticks.find(a);
            return it == sticks.end() ? 0.0f : it->second;
        };
        s.padButton = [this](SDL_GameControllerButton b) {
            return std::count(buttons.begin(), buttons.end(), b) > 0;
        };
        return s;
    }
};

float axisOf(const std::vector<std::pair<std::string, float>>& axes, const std::string& name) {
    for (const auto& [n, v] : axes)
        if (n == name) return v;
    ADD_FAILURE() << "no axis " << name;
    return 99;
}

TEST(ControlsTest, DefaultBindingsMapKeysSticksAndButtons) {
    const Controls controls(defaultBindings());
    struct Case {
        const char* what;
        Devices devices;
        std::vector<std::pair<std::string, float>> held;
        const char* axis;
        float expected;
    };
    const Case cases[] = {
        {"W drives forward", {{SDL_SCANCODE_W}}, {}, "Vertical", 1},
        {"the arrow does too, not twice", {{SDL_SCANCODE_W, SDL_SCANCODE_UP}}, {}, "Vertical", 1},
        {"opposite keys cancel", {{SDL_SCANCODE_A, SDL_SCANCODE_D}}, {}, "Horizontal", 0},
        {"stick up is forward", {{}, {{SDL_CONTROLLER_AXIS_LEFTY, -0.6f}}}, {}, "Vertical", 0.6f},
        {"inside the dead zone is centred",
         {{}, {{SDL_CONTROLLER_AXIS_LEFTX, 0.15f}}},
         {},
         "Horizontal",
         0},
        {"an arm stick past half way is a full deflection",
         {{}, {{SDL_CONTROLLER_AXIS_RIGHTY, -0.7f}}},
         {},
         "ExcvatorArm",
         -1},
        {"an arm stick short of half way does nothing",
         {{}, {{SDL_CONTROLLER_AXIS_RIGHTX, 0.4f}}},
         {},
         "ExcvatorBody",
         0},
        {"R raises the boom", {{SDL_SCANCODE_R}}, {}, "ExcvatorArm", -1},
        {"d-pad down lowers the forearm",
         {{}, {}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN}},
         {},
         "ExcvatorForeArm",
         1},
        {"keys and stick add up and clamp",
         {{SDL_SCANCODE_W}, {{SDL_CONTROLLER_AXIS_LEFTY, -0.8f}}},
         {},
         "Vertical",
         1},
        {"a thumb on screen wins over the keys",
         {{SDL_SCANCODE_S}},
         {{"Vertical", 1.0f}},
         "Vertical",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(axisOf(controls.axes(c.devices.state(), c.held), c.axis), c.expected);
    }
}

TEST(ControlsTest, ApplyWritesEveryBoundAxisAndHeldOnesNoBindingNames) {
    const Controls controls(defaultBindings());
    Input input;
    input.setAxis("Vertical", 0.5f);
    controls.apply(input, Devices{}.state(), {{"Fire1", 1.0f}});
    EXPECT_EQ(input.axis("Vertical"), 0.0f) << "released keys set the axis back";
    EXPECT_EQ(input.axis("Fire1"), 1.0f);
}

TEST(ControlsTest, ActionsFollowKeysAndControllerButtons) {
    const Controls controls(defaultBindings());
    EXPECT_EQ(controls.actionForKey(SDL_SCANCODE_ESCAPE), "pause");
    EXPECT_EQ(controls.actionForKey(SDL_SCANCODE_RETURN), "confirm");
    EXPECT_EQ(controls.actionForPadButton(SDL_CONTROLLER_BUTTON_START), "pause");
    EXPECT_EQ(controls.actionForPadButton(SDL_CONTROLLER_BUTTON_B), "back");
    EXPECT_FALSE(controls.actionForKey(SDL_SCANCODE_W));
}

TEST(SettingsTest, TheWrittenFileReadsBackAsWritten) {
    Settings s = defaultSettings();
    s.width = 1920;
    s.height = 1080;
    s.fullscreen = true;
    s.volume = 0.25f;
    s.quality = "medium";
    s.frameCap = 30;
    s.bindings.axes["Vertical"].positiveKeys = {"I"};
    const Settings back = parseSettings(formatSettings(s));
    EXPECT_EQ(back.width, 1920);
    EXPECT_EQ(back.quality, "medium");
    EXPECT_EQ(back.frameCap, 30);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FLOAT_EQ(back.volume, 0.25f);
    EXPECT_EQ(back.bindings.axes.at("Vertical").positiveKeys, std::vector<std::string>{"I"});
    EXPECT_EQ(back.bindings.axes.size(), defaultBindings().axes.size());
}

TEST(SettingsTest, ARemapReplacesThatBindingOnlyAndReachesTheControls) {
    const Settings s = parseSettings(R"({ "bindings": { "axes": {
        "Vertical": { "negative": ["K"], "positive": ["I"] } } } })");
    const Controls controls(s.bindings);
    EXPECT_FLOAT_EQ(axisOf(controls.axes(Devices{{SDL_SCANCODE_I}}.state(), {}), "Vertical"), 1);
    EXPECT_FLOAT_EQ(axisOf(controls.axes(Devices{{SDL_SCANCODE_W}}.state(), {}), "Vertical"), 0);
    EXPECT_FLOAT_EQ(axisOf(controls.axes(Devices{{SDL_SCANCODE_D}}.state(), {}), "Horizontal"), 1);
    EXPECT_EQ(s.width, 1280);
}

TEST(SettingsTest, FaultsNameTheirPlace) {
    struct Case {
        const char* text;
        const char* pointer;
    };
    const Case cases[] = {
        {"{ \"volume\": 2 }", "/volume"},
        {"{ \"resolution\": [100, 100] }", "/resolution"},
        {"{ \"fullscreen\": \"yes\" }", "/fullscreen"},
        {"{ \"colour\": 1 }", "/colour"},
        {"{ \"version\": 7 }", "/version"},
        {"{ \"bindings\": { \"axes\": { \"Vertical\": { \"positive\": [\"NoSuchKey\"] } } } }",
         "/bindings/axes/Vertical/positive/0"},
        {"{ \"bindings\": { \"actions\": { \"jump\": {} } } }", "/bindings/actions/jump"},
        {"{ \"bindings\": { \"axes\": { \"Vertical\": { \"padAxis\": \"leftz\" } } } }",
         "/bindings/axes/Vertical/padAxis"},
        {"{ \"vsync\": true", "/"},
        {"{ \"quality\": \"ultra\" }", "/quality"},
        {"{ \"quality\": 2 }", "/quality"},
        {"{ \"frameCap\": 10 }", "/frameCap"},
        {"{ \"frameCap\": 60.5 }", "/frameCap"},
        {"{ \"frameCap\": 100000 }", "/frameCap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseSettings(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.pointer) + ":", 0), 0u) << e.what();
        }
    }
}

TEST(SettingsTest, ADamagedFileGivesTheDefaultsAndOneWarningAMissingOneNone) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("digsite-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "settings.json";
    EXPECT_FALSE(loadSettings(file).warning);
    std::ofstream(file) << "{ \"resolution\": [1920, 1080], \"volume\": \"loud\" }";
    const SettingsLoad load = loadSettings(file);
    ASSERT_TRUE(load.warning);
    EXPECT_NE(load.warning->find(file.string() + ": /volume: expected"), std::string::npos)
        << *load.warning;
    EXPECT_EQ(load.settings.width, 1280) << "nothing of a damaged file is taken";
    ASSERT_TRUE(saveSettings(file, load.settings));
    EXPECT_FALSE(loadSettings(file).warning);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace digsite
