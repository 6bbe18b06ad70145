#include "frontend/settings.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "frontend/quality.h"

namespace digsite {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kFormatVersion = 1;

[[noreturn]] void fail(const std::string& pointer, const std::string& expected) {
    throw std::runtime_error((pointer.empty() ? "/" : pointer) + ": expected " + expected);
}

void onlyKeys(const Json& object, const std::string& pointer,
              std::initializer_list<const char*> keys) {
    if (!object.is_object()) fail(pointer, "an object");
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) fail(pointer + "/" + key, "no key \"" + key + "\" here");
    }
}

std::vector<std::string> names(const Json& json, const std::string& pointer,
                               bool (*valid)(const std::string&), const char* what) {
    if (!json.is_array()) fail(pointer, std::string("a list of ") + what);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const std::string at = pointer + "/" + std::to_string(i);
        if (!json[i].is_string() || !valid(json[i].get<std::string>())) fail(at, what);
        out.push_back(json[i].get<std::string>());
    }
    return out;
}

bool isKey(const std::string& name) {
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}
bool isPadButton(const std::string& name) {
    return SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}
bool isPadAxis(const std::string& name) {
    if (name.empty()) return true;
    const std::string bare = name[0] == '-' ? name.substr(1) : name;
    return SDL_GameControllerGetAxisFromString(bare.c_str()) != SDL_CONTROLLER_AXIS_INVALID;
}

constexpr const char* kKeyName = "a key name (SDL scancode name, such as \"A\" or \"Left\")";
constexpr const char* kPadButtonName = "a controller button name (\"a\", \"start\", \"dpup\" ...)";

AxisBinding axis(std::vector<std::string> neg, std::vector<std::string> pos, std::string padAxis,
                 std::vector<std::string> padNeg, std::vector<std::string> padPos, bool snap) {
    return {std::move(neg),    std::move(pos),    std::move(padAxis),
            std::move(padNeg), std::move(padPos), snap};
}

}  // namespace

Bindings defaultBindings() {
    Bindings b;
    b.axes["Vertical"] = axis({"S", "Down"}, {"W", "Up"}, "-lefty", {}, {}, false);
    b.axes["Horizontal"] = axis({"A", "Left"}, {"D", "Right"}, "leftx", {}, {}, false);
    b.axes["ExcvatorBody"] = axis({"Q"}, {"E"}, "rightx", {}, {}, true);
    // The joints step down (or curl in) at +1, so raising is -1: R, T and the stick pushed
    // up raise, F, G and the stick pulled back lower.
    b.axes["ExcvatorArm"] = axis({"R"}, {"F"}, "righty", {}, {}, true);
    b.axes["ExcvatorForeArm"] = axis({"T"}, {"G"}, "", {"dpup"}, {"dpdown"}, true);
    b.axes["ExcvatorHand"] = axis({"Z"}, {"X"}, "", {"leftshoulder"}, {"rightshoulder"}, true);
    b.actions["pause"] = {{"Escape", "P"}, {"start"}};
    b.actions["confirm"] = {{"Return", "Keypad Enter", "Space"}, {"a"}};
    b.actions["back"] = {{"Backspace"}, {"b"}};
    return b;
}

Settings defaultSettings() {
    Settings s;
    s.bindings = defaultBindings();
    return s;
}

std::filesystem::path defaultSettingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".config";
    }
    return base / "digsite" / "settings.json";
}

Settings parseSettings(const std::string& text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(std::string("/: not JSON (") + e.what() + ")");
    }
    onlyKeys(json, "",
             {"version", "resolution", "fullscreen", "vsync", "volume", "quality", "frameCap",
              "bindings"});
    Settings s = defaultSettings();
    if (json.contains("version") &&
        !(json["version"].is_number_integer() && json["version"].get<int>() == kFormatVersion))
        fail("/version", "format version " + std::to_string(kFormatVersion));
    if (json.contains("resolution")) {
        const Json& r = json["resolution"];
        if (!r.is_array() || r.size() != 2 || !r[0].is_number_integer() ||
            !r[1].is_number_integer() || r[0].get<int>() < 320 || r[1].get<int>() < 240 ||
            r[0].get<int>() > 16384 || r[1].get<int>() > 16384)
            fail("/resolution", "[width, height] in pixels, at least [320, 240]");
        s.width = r[0].get<int>();
        s.height = r[1].get<int>();
    }
    for (const char* flag : {"fullscreen", "vsync"}) {
        if (!json.contains(flag)) continue;
        if (!json[flag].is_boolean()) fail(std::string("/") + flag, "true or false");
        (std::string(flag) == "fullscreen" ? s.fullscreen : s.vsync) = json[flag].get<bool>();
    }
    if (json.contains("volume")) {
        const Json& v = json["volume"];
        if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0)
            fail("/volume", "a number from 0 to 1");
        s.volume = v.get<float>();
    }
    if (json.contains("quality")) {
        const Json& q = json["quality"];
        if (!q.is_string() ||
            (q.get<std::string>() != "auto" && !parseQuality(q.get<std::string>())))
            fail("/quality", "one of \"auto\", \"low\", \"medium\", \"high\"");
        s.quality = q.get<std::string>();
    }
    if (json.contains("frameCap")) {
        const Json& f = json["frameCap"];
        if (!f.is_number_integer() ||
            (f.get<long long>() != 0 && (f.get<long long>() < 15 || f.get<long long>() > 1000)))
            fail("/frameCap", "0 (the display's refresh rate) or frames a second from 15 to 1000");
        s.frameCap = f.get<int>();
    }
    if (json.contains("bindings")) {
        const Json& b = json["bindings"];
        onlyKeys(b, "/bindings", {"axes", "actions"});
        // Bindings named in the file replace the default of that axis or action whole; the
        // others keep their defaults, so a file that remaps one key stays short.
        if (b.contains("axes")) {
            if (!b["axes"].is_object()) fail("/bindings/axes", "an object of axes");
            for (const auto& [name, entry] : b["axes"].items()) {
                const std::string at = "/bindings/axes/" + name;
                onlyKeys(entry, at,
                         {"negative", "positive", "padAxis", "padNegative", "padPositive", "snap"});
                AxisBinding a;
                if (entry.contains("negative"))
                    a.negativeKeys = names(entry["negative"], at + "/negative", isKey, kKeyName);
                if (entry.contains("positive"))
                    a.positiveKeys = names(entry["positive"], at + "/positive", isKey, kKeyName);
                if (entry.contains("padAxis")) {
                    if (!entry["padAxis"].is_string() ||
                        !isPadAxis(entry["padAxis"].get<std::string>()))
                        fail(at + "/padAxis",
                             "a controller axis (\"leftx\", \"-lefty\", \"righttrigger\" ...) or "
                             "\"\"");
                    a.padAxis = entry["padAxis"].get<std::string>();
                }
                if (entry.contains("padNegative"))
                    a.padNegative = names(entry["padNegative"], at + "/padNegative", isPadButton,
                                          kPadButtonName);
                if (entry.contains("padPositive"))
                    a.padPositive = names(entry["padPositive"], at + "/padPositive", isPadButton,
                                          kPadButtonName);
                if (entry.contains("snap")) {
                    if (!entry["snap"].is_boolean()) fail(at + "/snap", "true or false");
                    a.snap = entry["snap"].get<bool>();
                } else {
                    a.snap = s.bindings.axes.count(name) ? s.bindings.axes[name].snap : false;
                }
                s.bindings.axes[name] = std::move(a);
            }
        }
        if (b.contains("actions")) {
            if (!b["actions"].is_object()) fail("/bindings/actions", "an object of actions");
            for (const auto& [name, entry] : b["actions"].items()) {
                const std::string at = "/bindings/actions/" + name;
                if (name != "pause" && name != "confirm" && name != "back")
                    fail(at, "one of the actions \"pause\", \"confirm\", \"back\"");
                onlyKeys(entry, at, {"keys", "pad"});
                ActionBinding a;
                if (entry.contains("keys"))
                    a.keys = names(entry["keys"], at + "/keys", isKey, kKeyName);
                if (entry.contains("pad"))
                    a.padButtons = names(entry["pad"], at + "/pad", isPadButton, kPadButtonName);
                s.bindings.actions[name] = std::move(a);
            }
        }
    }
    return s;
}

std::string formatSettings(const Settings& s) {
    Json json;
    json["version"] = kFormatVersion;
    json["resolution"] = {s.width, s.height};
    json["fullscreen"] = s.fullscreen;
    json["vsync"] = s.vsync;
    json["volume"] = s.volume;
    json["quality"] = s.quality;
    json["frameCap"] = s.frameCap;
    Json axes = Json::object();
    for (const auto& [name, a] : s.bindings.axes)
        axes[name] = {{"negative", a.negativeKeys},   {"positive", a.positiveKeys},
                      {"padAxis", a.padAxis},         {"padNegative", a.padNegative},
                      {"padPositive", a.padPositive}, {"snap", a.snap}};
    Json actions = Json::object();
    for (const auto& [name, a] : s.bindings.actions)
        actions[name] = {{"keys", a.keys}, {"pad", a.padButtons}};
    json["bindings"] = {{"axes", axes}, {"actions", actions}};
    return json.dump(2) + "\n";
}

SettingsLoad loadSettings(const std::filesystem::path& path) {
    SettingsLoad out;
    out.settings = defaultSettings();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return out;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        out.warning = path.string() + ": cannot be read; using the default settings";
        return out;
    }
    try {
        out.settings = parseSettings(text.str());
    } catch (const std::exception& e) {
        out.warning = path.string() + ": " + e.what() + "; using the default settings";
    }
    return out;
}

bool saveSettings(const std::filesystem::path& path, const Settings& settings) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << formatSettings(settings);
        if (!out) return false;
    }
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace digsite
