// Settings files and the mapping from devices to axes and actions, without a display.

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "frontend/controls.h"
#include "frontend/settings.h"
#include "platform/fifo_guard.h"
#include "platform/input/input.h"

namespace digsite {
namespace {

// Stands in for a keyboard and a controller with fixed contents. The functions in the returned
// state capture `this` and read these members when called, so a Devices must outlive each state
// made from it. A temporary lasts to the end of its full expression, which is enough when the
// state is used within the same call.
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
            // A stick that is not listed is at rest, so a case names just what it moves.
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
    // Lies outside the -1..1 range of an axis, so the caller's comparison fails too. ADD_FAILURE
    // records the fault but does not leave the function.
    return 99;
}

TEST(ControlsTest, DefaultBindingsMapKeysSticksAndButtons) {
    const Controls controls(defaultBindings());
    struct Case {
        const char* what;
        Devices devices;
        // Axes held by on-screen controls, which take the place of the device value: S alone would
        // give -1, and with "Vertical" held at 1 the result is 1, not their sum of 0.
        std::vector<std::pair<std::string, float>> held;
        const char* axis;
        float expected;
    };
    // SDL reports a stick pushed up as negative. Driving flips that and keeps the amount, so -0.6
    // becomes 0.6, while the arm axis keeps the sign and works as a switch, so -0.7 becomes -1 and
    // 0.4 on the body axis becomes 0. Key and stick are summed before clamping: 1 + 0.8 = 1.8
    // gives 1.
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
    // A value left from an earlier frame. With no key down, apply must write 0 over it, or the
    // machine would go on driving after the key is released.
    input.setAxis("Vertical", 0.5f);
    controls.apply(input, Devices{}.state(), {{"Fire1", 1.0f}});
    EXPECT_EQ(input.axis("Vertical"), 0.0f) << "released keys set the axis back";
    EXPECT_EQ(input.axis("Fire1"), 1.0f);
}

// The runner checks key names without SDL; every name it accepts must be one SDL knows (and
// gives back as the window's event name), or a scenario would press a key no window has.
TEST(ControlsTest, HeadlessKeyNamesAreSdlsOwn) {
    // A sample of the kinds of name SDL gives: letters, function keys, a punctuation mark, and
    // names of two words such as "Left Alt".
    for (SDL_Scancode s : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UP,
                           SDL_SCANCODE_F1, SDL_SCANCODE_A, SDL_SCANCODE_KP_ENTER,
                           SDL_SCANCODE_SPACE, SDL_SCANCODE_MINUS, SDL_SCANCODE_LALT}) {
        SCOPED_TRACE(SDL_GetScancodeName(s));
        EXPECT_TRUE(isKeyName(SDL_GetScancodeName(s)));
    }
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const char* name =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
        SCOPED_TRACE(name);
        EXPECT_TRUE(isPadButtonName(name));
    }
    const Bindings b = defaultBindings();
    // The check from the other side: each key bound to an action by default must be known to SDL,
    // which answers SDL_SCANCODE_UNKNOWN for a name it lacks, and to the headless check.
    for (const auto& [action, binding] : b.actions)
        for (const std::string& key : binding.keys) {
            SCOPED_TRACE(action + " " + key);
            EXPECT_NE(SDL_GetScancodeFromName(key.c_str()), SDL_SCANCODE_UNKNOWN);
            EXPECT_TRUE(isKeyName(key));
        }
    // SDL calls this key "Return", so the common other name must be refused.
    EXPECT_FALSE(isKeyName("Enter"));
}

TEST(ControlsTest, ActionsFollowKeysAndControllerButtons) {
    const Bindings b = defaultBindings();
    using V = std::vector<std::string>;
    // Names match without regard to case, and one key may give several actions, listed here with
    // pause before back. The controller splits these two between start and b.
    EXPECT_EQ(actionsFor(b, InputDevice::Keyboard, "escape"), (V{"pause", "back"}));
    EXPECT_EQ(actionsFor(b, InputDevice::Keyboard, "Return"), V{"confirm"});
    EXPECT_EQ(actionsFor(b, InputDevice::Pad, "start"), V{"pause"});
    EXPECT_EQ(actionsFor(b, InputDevice::Pad, "b"), V{"back"});
    // W drives an axis and triggers no action, so the two lookups are separate: this one comes
    // back empty and the next finds "Vertical".
    EXPECT_EQ(actionsFor(b, InputDevice::Keyboard, "W"), V{});
    EXPECT_EQ(axesFor(b, InputDevice::Keyboard, "w"), V{"Vertical"});
}

// Remapping warns about a key that now does two things at once; the defaults have none
// (the arrows drive and move the menu focus, Escape pauses and goes back: meant).
TEST(ControlsTest, ConflictsAreKeysDoingTwoThingsAtOnce) {
    EXPECT_TRUE(findConflicts(defaultBindings()).empty());
    Bindings b = defaultBindings();
    // One change for each kind of clash: W now serves two axes, Q an axis and an action, and Up
    // two actions. Up also drives, but that pairing is one of the accepted ones, so it adds no
    // fourth conflict.
    b.axes["ExcvatorArm"].negativeKeys = {"W"};
    b.actions["legend"].keys = {"Q"};
    b.actions["confirm"].keys = {"Up"};
    const auto conflicts = findConflicts(b);
    ASSERT_EQ(conflicts.size(), 3u);
    std::vector<std::string> seen;
    for (const auto& c : conflicts) seen.push_back(c.name + ":" + c.first + "+" + c.second);
    // Sorted so that the test does not depend on the order in which conflicts are found.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Q:ExcvatorBody+legend", "Up:confirm+up",
                                              "W:ExcvatorArm+Vertical"}));
}

TEST(SettingsTest, TheWrittenFileReadsBackAsWritten) {
    Settings s = defaultSettings();
    s.width = 1920;
    s.height = 1080;
    s.fullscreen = true;
    s.volume = 0.25f;
    s.quality = "medium";
    s.frameCap = 30;
    s.lineUp = "b";
    s.bindings.axes["Vertical"].positiveKeys = {"I"};
    const Settings back = parseSettings(formatSettings(s));
    EXPECT_EQ(back.width, 1920);
    EXPECT_EQ(back.lineUp, "b");
    EXPECT_EQ(back.quality, "medium");
    EXPECT_EQ(back.frameCap, 30);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FLOAT_EQ(back.volume, 0.25f);
    EXPECT_EQ(back.bindings.axes.at("Vertical").positiveKeys, std::vector<std::string>{"I"});
    // Changing the keys of one axis must not drop the others from the written file.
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

// This form of parseSettings throws at a fault, and its message must begin with the path of the
// offending value.
TEST(SettingsTest, FaultsNameTheirPlace) {
    struct Case {
        const char* text;
        const char* pointer;
    };
    // A path goes down to the index within an array, as in `positive/0`. Text that fails as JSON,
    // such as the unclosed object or 1e999, which is too large for a double, has no field to name
    // and gives the root "/".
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
        {"{ \"lineup\": \"c\" }", "/lineup"},
        {"{ \"lineup\": 2 }", "/lineup"},
        {"{ \"volume\": 1e999 }", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseSettings(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // rfind from position 0 finds a match just at the start, so this is a prefix test. The
            // colon ends the path, so a longer path that begins the same way does not pass.
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.pointer) + ":", 0), 0u) << e.what();
        }
    }
}

TEST(SettingsTest, ADamagedFileGivesTheDefaultsAndOneWarningAMissingOneNone) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("digsite-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "settings.json";
    EXPECT_FALSE(loadSettings(file).warning);
    // The temporary stream closes at the end of this statement, so the text is on file before it
    // is loaded. The resolution is good, but a volume of the wrong type refuses the whole file, so
    // the width below is still the default.
    std::ofstream(file) << "{ \"resolution\": [1920, 1080], \"volume\": \"loud\" }";
    const SettingsLoad load = loadSettings(file);
    ASSERT_TRUE(load.warning);
    EXPECT_NE(load.warning->find(file.string() + ": /volume: expected"), std::string::npos)
        << *load.warning;
    EXPECT_EQ(load.settings.width, 1280) << "nothing of a damaged file is taken";
    // Saving over the damaged file mends it: the next load gives no warning.
    ASSERT_TRUE(saveSettings(file, load.settings));
    EXPECT_FALSE(loadSettings(file).warning);
    std::filesystem::remove_all(dir);
}

// Numbers are checked as written, never narrowed first (4294967616 wraps to 320 as a 32-bit
// int): one out of range is refused alone, named, and the rest of the file is kept.
TEST(SettingsTest, NumbersOutOfRangeAreRefusedFieldByField) {
    struct Case {
        const char* text;
        const char* pointer;  // of the refused field
    };
    // Each number is chosen to look harmless once narrowed: the two sizes are 2^32 + 320 and 2^32
    // + 240, which wrap to 320 by 240 in 32 bits, and -(2^64 - 1) wraps to 1 in 64.
    const Case cases[] = {
        {R"({"resolution":[4294967616,4294967536],"vsync":false})", "/resolution"},
        {R"({"resolution":[-1,720],"vsync":false})", "/resolution"},
        {R"({"volume":1.5,"vsync":false})", "/volume"},
        {R"({"volume":-18446744073709551615,"vsync":false})", "/volume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> refused;
        // With a list to fill, parseSettings records an out-of-range field there and goes on
        // instead of throwing.
        const Settings s = parseSettings(c.text, refused);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].rfind(std::string(c.pointer) + ": expected", 0), 0u) << refused[0];
        EXPECT_FALSE(s.vsync) << "the rest of the file is kept";
        EXPECT_EQ(s.width, 1280);
        EXPECT_FLOAT_EQ(s.volume, defaultSettings().volume);
    }
    // A version is the format's: one that only narrows to 1 is another format, refused whole.
    std::vector<std::string> refused;
    // 4294967297 is 2^32 + 1. Passing the list does not soften this fault: it still throws.
    EXPECT_THROW(parseSettings(R"({"version":4294967297})", refused), std::runtime_error);
}

// What is not a regular file at the settings path is refused with one warning: a FIFO is
// never opened for reading (that waits for a writer), a directory "cannot be read".
TEST(SettingsTest, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("digsite-settings-odd-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, so the FIFO and the folder
    // are made in an empty place.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "fifo" / "settings.json";
    const auto folder = dir / "folder" / "settings.json";
    // Here just the parent is made, because the FIFO itself takes the name settings.json. On the
    // next line the full path is made, so that settings.json is a directory.
    std::filesystem::create_directories(fifo.parent_path());
    std::filesystem::create_directories(folder);
    testing::makeFifo(fifo);
    for (const auto& path : {fifo, folder}) {
        SCOPED_TRACE(path.string());
        testing::expectNoBlockOn({fifo}, [&] {
            const SettingsLoad load = loadSettings(path);
            // Inside a lambda a failed ASSERT returns from the lambda alone. It keeps the empty
            // warning from being read, and the loop still goes on to the other path.
            ASSERT_TRUE(load.warning);
            EXPECT_NE(load.warning->find(path.string() + ": cannot be read"), std::string::npos)
                << *load.warning;
            EXPECT_EQ(load.settings.width, 1280);
        });
    }
    const auto file = dir / "settings.json";
    // A regular file with a number out of range, unlike the wrong type in the damaged file test:
    // the resolution is refused with a warning and fullscreen is still taken.
    std::ofstream(file) << R"({"resolution":[100,100],"fullscreen":true})";
    const SettingsLoad load = loadSettings(file);
    ASSERT_TRUE(load.warning);
    EXPECT_NE(load.warning->find("/resolution: expected"), std::string::npos) << *load.warning;
    EXPECT_TRUE(load.settings.fullscreen);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace digsite
