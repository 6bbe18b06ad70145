/*
 * Converts the player's settings between a JSON file and a Settings struct, checking what it
 * reads. parseSettings starts from the defaults and lays the file's values over them: a wrong kind
 * of value or an unknown key throws, while a number out of range is noted and only that setting
 * keeps its default. loadSettings puts readSettingsFile in front of this and turns problems into a
 * warning next to usable settings. formatSettings writes the shape parseSettings accepts, so a new
 * setting needs its key in both, and saveSettings puts that text in place through a temporary
 * file.
 */
#include "frontend/settings.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "frontend/quality.h"
#include "platform/log/format.h"
#include "platform/store/user_dirs.h"

namespace digsite {

namespace {

using Json = nlohmann::ordered_json;

// Written to each file and compared on reading when the key is present. Raising it makes
// parseSettings reject files saved with the old number.
constexpr int kFormatVersion = 1;

// Being [[noreturn]], it lets callers go on after the check without an else. The root's empty
// pointer is shown as "/", so a file holding a list gives "/: expected an object".
[[noreturn]] void fail(const std::string& pointer, const std::string& expected) {
    throw std::runtime_error((pointer.empty() ? "/" : pointer) + ": expected " + expected);
}

// Also the check that the value is an object at all, which callers rely on before they look up
// keys in it.
void onlyKeys(const Json& object, const std::string& pointer,
              std::initializer_list<const char*> keys) {
    if (!object.is_object()) fail(pointer, "an object");
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        // Unknown keys are errors, so a misspelt setting is reported instead of being passed over:
        // "volum" gives "/volum: expected no key "volum" here".
        if (!known) fail(pointer + "/" + key, "no key \"" + key + "\" here");
    }
}

// Stops at the first bad entry and points to it by index, so a bad second key ends in "/keys/1".
// An empty list is valid and binds nothing.
std::vector<std::string> names(const Json& json, const std::string& pointer,
                               bool (*valid)(const std::string&), const char* what) {
    if (!json.is_array()) fail(pointer, std::string("a list of ") + what);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const std::string at = pointer + "/" + std::to_string(i);
        // The type test must come first, since get<std::string>() on a number would throw the JSON
        // library's own error, without the pointer.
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
    // An empty name is allowed and stands for no controller axis. Otherwise one leading minus is
    // taken off before SDL is asked, so "-lefty" is looked up as "lefty".
    if (name.empty()) return true;
    const std::string bare = name[0] == '-' ? name.substr(1) : name;
    return SDL_GameControllerGetAxisFromString(bare.c_str()) != SDL_CONTROLLER_AXIS_INVALID;
}

constexpr const char* kKeyName = "a key name (SDL scancode name, such as \"A\" or \"Left\")";
constexpr const char* kPadButtonName = "a controller button name (\"a\", \"start\", \"dpup\" ...)";

// Stream output drops trailing zeros, so the limits read "0.5" and "3" in messages, where
// std::to_string would give "0.500000".
std::string formatRange(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

bool isShadowsValue(const std::string& v) {
    return v == "off" || v == "low" || v == "high";
}

// Joins the names with quotes and commas for the error message about an unknown action, so the
// list there follows actionNames().
std::string actionList() {
    std::string out;
    for (const std::string& a : actionNames()) out += (out.empty() ? "\"" : ", \"") + a + "\"";
    return out;
}

}  // namespace

// Bindings come from defaultBindings(), the other fields from the initialisers of Settings.
// Parsing starts from this value, which is why a key left out of the file means its default.
Settings defaultSettings() {
    Settings s;
    s.bindings = defaultBindings();
    return s;
}

std::filesystem::path defaultSettingsPath() {
    return userDirs().config / "settings.json";
}

namespace {

// A JSON number as written, widened: never narrowed to the field's type before its range is
// checked, so 4294967616 is not taken for 320.
long double wide(const Json& number) {
    // Unsigned is asked first because is_number_integer() is true for unsigned numbers as well,
    // and a value above the int64 range would turn negative in the second branch.
    if (number.is_number_unsigned()) return static_cast<long double>(number.get<std::uint64_t>());
    if (number.is_number_integer()) return static_cast<long double>(number.get<std::int64_t>());
    return number.get<double>();
}

// A value of the right kind out of its range is refused on its own: the field keeps its
// default and the rest of the file still counts.
void refuse(std::vector<std::string>& refused, const std::string& pointer,
            const std::string& expected, const Json& got, const std::string& kept) {
    // A frameCap of 10 gives "/frameCap: expected 0 (the display's refresh rate) or frames a
    // second from 15 to 1000, got 10; kept " and the value still in force.
    refused.push_back(pointer + ": expected " + expected + ", got " + got.dump() + "; kept " +
                      kept);
}

}  // namespace

// The strict form: a number out of range throws here too. Only the first refusal is reported,
// first in the order the checks below run, not in the order of the file.
Settings parseSettings(const std::string& text) {
    std::vector<std::string> refused;
    Settings s = parseSettings(text, refused);
    if (!refused.empty()) throw std::runtime_error(refused.front());
    return s;
}

// Throws for text that is not JSON, unknown keys and values of the wrong kind; the caller then
// gets no settings at all. Values out of range are appended to `refused`, which is not cleared
// first, and parsing goes on.
Settings parseSettings(const std::string& text, std::vector<std::string>& refused) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // A parse error, or a number past any double (out_of_range).
        throw std::runtime_error(std::string("/: not JSON (") + e.what() + ")");
    }
    onlyKeys(json, "",
             {"version", "resolution", "fullscreen", "vsync", "volume", "effectsVolume",
              "musicVolume", "shadows", "renderScale", "cameraSensitivity", "invertCamera",
              "quality", "frameCap", "lineup", "bindings"});
    Settings s = defaultSettings();
    // A file without a version is accepted. The number must be an integer, so 1.0 is refused
    // although it equals 1.
    if (json.contains("version") &&
        !(json["version"].is_number_integer() && wide(json["version"]) == kFormatVersion))
        fail("/version", "format version " + std::to_string(kFormatVersion));
    if (json.contains("resolution")) {
        const Json& r = json["resolution"];
        if (!r.is_array() || r.size() != 2 || !r[0].is_number_integer() ||
            !r[1].is_number_integer())
            fail("/resolution", "[width, height] in pixels, at least [320, 240]");
        // Width and height stand or fall together: [100, 600] keeps both defaults, so the result
        // is never a mix of the file's height and the default width.
        if (wide(r[0]) < 320 || wide(r[1]) < 240 || wide(r[0]) > 16384 || wide(r[1]) > 16384) {
            refuse(refused, "/resolution", "[width, height] from [320, 240] to [16384, 16384]", r,
                   std::to_string(s.width) + "x" + std::to_string(s.height));
        } else {
            s.width = r[0].get<int>();
            s.height = r[1].get<int>();
        }
    }
    for (auto [flag, slot] : {std::pair{"fullscreen", &s.fullscreen}, std::pair{"vsync", &s.vsync},
                              std::pair{"invertCamera", &s.invertCamera}}) {
        // Checking contains() first matters beyond keeping the default: operator[] on this
        // non-const Json would insert a null for a missing key.
        if (!json.contains(flag)) continue;
        if (!json[flag].is_boolean()) fail(std::string("/") + flag, "true or false");
        *slot = json[flag].get<bool>();
    }
    // Ties a key to the field it fills and its inclusive limits, so that the loop below checks all
    // the fractional settings alike. The slots point into `s`, whose defaults they hold until
    // overwritten.
    struct Range {
        const char* key;
        float* slot;
        double low, high;
    };
    for (const Range& r :
         {Range{"volume", &s.volume, 0.0, 1.0}, Range{"effectsVolume", &s.effectsVolume, 0.0, 1.0},
          Range{"musicVolume", &s.musicVolume, 0.0, 1.0},
          Range{"renderScale", &s.renderScale, 0.5, 1.0},
          Range{"cameraSensitivity", &s.cameraSensitivity, 0.25, 3.0}}) {
        if (!json.contains(r.key)) continue;
        const Json& v = json[r.key];
        const std::string pointer = std::string("/") + r.key;
        const std::string expected =
            "a number from " + formatRange(r.low) + " to " + formatRange(r.high);
        if (!v.is_number()) fail(pointer, expected);
        // Compared before narrowing to float. A volume of 1.5 is refused and the field keeps its
        // default, while exactly 0 or 1 passes.
        if (wide(v) < r.low || wide(v) > r.high)
            refuse(refused, pointer, expected, v, formatNumber(*r.slot));
        else
            *r.slot = v.get<float>();
    }
    if (json.contains("shadows")) {
        const Json& v = json["shadows"];
        // Unlike a number out of range, an unknown word throws, and so does a value that is no
        // string.
        if (!v.is_string() || !isShadowsValue(v.get<std::string>()))
            fail("/shadows", "\"off\", \"low\" or \"high\"");
        s.shadows = v.get<std::string>();
    }
    if (json.contains("quality")) {
        const Json& q = json["quality"];
        // "auto" is let through by name before parseQuality is asked, and the word itself is
        // stored, not a tier.
        if (!q.is_string() ||
            (q.get<std::string>() != "auto" && !parseQuality(q.get<std::string>())))
            fail("/quality", "one of \"auto\", \"low\", \"medium\", \"high\"");
        s.quality = q.get<std::string>();
    }
    if (json.contains("frameCap")) {
        const Json& f = json["frameCap"];
        const char* expected = "0 (the display's refresh rate) or frames a second from 15 to 1000";
        if (!f.is_number_integer()) fail("/frameCap", expected);
        // Zero is exempt from the lower limit: 0 and 60 are taken, while 10 and -1 are refused and
        // the default stays. A fraction such as 60.5 has already thrown above.
        if (wide(f) != 0 && (wide(f) < 15 || wide(f) > 1000))
            refuse(refused, "/frameCap", expected, f, std::to_string(s.frameCap));
        else
            s.frameCap = f.get<int>();
    }
    if (json.contains("lineup")) {
        const Json& l = json["lineup"];
        if (!l.is_string() || (l.get<std::string>() != "a" && l.get<std::string>() != "b"))
            fail("/lineup", "\"a\" or \"b\" (the line-up the main menu's switch chose)");
        s.lineUp = l.get<std::string>();
    }
    if (json.contains("bindings")) {
        const Json& b = json["bindings"];
        onlyKeys(b, "/bindings", {"axes", "actions"});
        // Bindings named in the file replace the default of that axis or action whole; the
        // others keep their defaults, so a file that remaps one key stays short.
        if (b.contains("axes")) {
            if (!b["axes"].is_object()) fail("/bindings/axes", "an object of axes");
            // Axis names are not compared with a list, unlike actions below: an unfamiliar name
            // adds an axis.
            for (const auto& [name, entry] : b["axes"].items()) {
                const std::string at = "/bindings/axes/" + name;
                onlyKeys(entry, at,
                         {"negative", "positive", "padAxis", "padNegative", "padPositive", "snap"});
                // Starts fresh, not as a copy of the default axis. A file that gives only
                // "positive" therefore leaves the axis without the default's negative keys and
                // controller inputs.
                AxisBinding a;
                // `entry` is const here, and operator[] on a const Json must not be given a
                // missing key, hence the contains() before each lookup.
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
                    // The one field that falls back to the axis's default when left out, so
                    // remapping keys does not change how the axis snaps. A new axis gets false.
                    a.snap = s.bindings.axes.count(name) ? s.bindings.axes[name].snap : false;
                }
                s.bindings.axes[name] = std::move(a);
            }
        }
        if (b.contains("actions")) {
            if (!b["actions"].is_object()) fail("/bindings/actions", "an object of actions");
            for (const auto& [name, entry] : b["actions"].items()) {
                const std::string at = "/bindings/actions/" + name;
                const auto& known = actionNames();
                // Checked before the entry's contents, so a misspelt action is reported by its own
                // name together with the list of valid ones.
                if (std::find(known.begin(), known.end(), name) == known.end())
                    fail(at, "one of the actions " + actionList());
                onlyKeys(entry, at, {"keys", "pad"});
                // As with axes, the entry replaces the default whole: giving only "keys" removes
                // the default controller buttons from this action.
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

// Writes every setting, defaults included, and each axis and action whole. Once saved, a file
// therefore holds on to the bindings of that moment even if the built-in defaults change.
std::string formatSettings(const Settings& s) {
    // An ordered_json keeps insertion order, so the file lists its keys in the order of these
    // assignments.
    Json json;
    json["version"] = kFormatVersion;
    json["resolution"] = {s.width, s.height};
    json["fullscreen"] = s.fullscreen;
    json["vsync"] = s.vsync;
    // The float is widened to double, so 0.8 is written as 0.800000011920929; reading narrows it
    // back to the same float.
    json["volume"] = s.volume;
    json["effectsVolume"] = s.effectsVolume;
    json["musicVolume"] = s.musicVolume;
    json["shadows"] = s.shadows;
    json["renderScale"] = s.renderScale;
    json["cameraSensitivity"] = s.cameraSensitivity;
    json["invertCamera"] = s.invertCamera;
    json["quality"] = s.quality;
    json["frameCap"] = s.frameCap;
    json["lineup"] = s.lineUp;
    // Made an object explicitly: a plain Json stays null when there are no axes, and parseSettings
    // would refuse null where it expects an object.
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

namespace {

// The file's text, or why it cannot be read. What stands at the path is looked at before it
// is opened: opening a FIFO for reading waits for a writer, which would hang the start-up;
// the open does not block either (O_NONBLOCK) for whatever is swapped in between.
std::optional<std::string> readSettingsFile(const std::filesystem::path& path, std::string& text) {
    // stat follows symbolic links, so a link to a regular file is accepted. An empty result means
    // success; otherwise the text returned completes the warning after the path.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    if (S_ISDIR(info.st_mode)) return std::string("cannot be read: it is a directory");
    if (!S_ISREG(info.st_mode)) return std::string("cannot be read: not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
    // From here on a failure is recorded instead of returned, so that control still reaches the
    // close below.
    std::optional<std::string> problem;
    // Asks again about the file actually opened, since the path may have come to name something
    // else after the first stat.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        problem = "cannot be read: not a regular file";
    char chunk[16384];
    // A settings file is a few kilobytes; a megabyte is no settings file.
    constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
    while (!problem) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data arrived; this is no failure, so the read
        // is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        // Checked after each chunk, so at most one chunk beyond the limit is held in memory. A
        // file of exactly 1048576 bytes still passes.
        if (text.size() > kMaxBytes) problem = "cannot be read: larger than any settings file";
    }
    ::close(fd);
    return problem;
}

}  // namespace

// Always hands back settings the game can start with. An empty warning means that the file was
// absent or that all of it was taken.
SettingsLoad loadSettings(const std::filesystem::path& path) {
    SettingsLoad out;
    out.settings = defaultSettings();
    std::error_code ec;
    // No file is the normal state before the first save, so the defaults are returned without a
    // warning.
    if (!std::filesystem::exists(path, ec)) return out;
    std::string text;
    if (const std::optional<std::string> problem = readSettingsFile(path, text)) {
        out.warning = path.string() + ": " + *problem + "; using the default settings";
        return out;
    }
    try {
        std::vector<std::string> refused;
        // If this throws, the assignment does not happen and out.settings still holds the defaults
        // set at the top, as the warning in the handler says.
        out.settings = parseSettings(text, refused);
        if (!refused.empty()) {
            std::string line = path.string() + ": ";
            // All refusals go on one line, joined by "; ", so several bad numbers are reported at
            // once.
            for (std::size_t i = 0; i < refused.size(); ++i) line += (i ? "; " : "") + refused[i];
            out.warning = line + "; the rest of the file is used";
        }
    } catch (const std::exception& e) {
        out.warning = path.string() + ": " + e.what() + "; using the default settings";
    }
    return out;
}

// Returns false when a failure is seen in writing or renaming; the settings file already at `path`
// is then left as it was.
bool saveSettings(const std::filesystem::path& path, const Settings& settings) {
    std::error_code ec;
    // The error code is not looked at here: if the directory could not be made, opening the
    // temporary file fails and the check after writing returns false.
    std::filesystem::create_directories(path.parent_path(), ec);
    // Placed beside the target, as in "settings.json.tmp", because a rename replaces a file in one
    // step only within the same file system.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The enclosing block ends the stream's life before the rename, so its buffer is flushed
        // and the file closed by the time it takes the final name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << formatSettings(settings);
        if (!out) return false;
    }
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace digsite
