/*
 * Converts single content values between JSON and C++ and words the errors for values that do not
 * fit. A decode checks the JSON type first, then the range or spelling, and hands a mismatch to
 * WriteContext::fail, which throws ContentValueError and does not return, so the code after a
 * check can rely on it. Nested values get a copy of the context with a longer pointer, so an error
 * names the exact element. Object references take another route: the codec passes a callback to
 * References, which looks up the path and then writes through the slot.
 */
#include "platform/content/value_codec.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/engine.h"
#include "platform/log/format.h"

namespace digsite {

// The base class is initialised before the members, so the what() text is put together while both
// strings are intact, and they are moved from afterwards. An empty pointer shows as "/" in what(),
// but pointer() still returns it empty.
ContentValueError::ContentValueError(std::string pointer, std::string message)
    : std::runtime_error((pointer.empty() ? std::string("/") : pointer) + ": " + message),
      pointer_(std::move(pointer)),
      message_(std::move(message)) {}

std::string formatContentError(std::string_view file, std::string_view pointer,
                               std::string_view message) {
    std::string line(file);
    line += ": ";
    line += pointer.empty() ? std::string_view("/") : pointer;
    line += ": ";
    line += message;
    return line;
}

std::string appendPointer(std::string_view pointer, std::string_view key) {
    std::string out(pointer);
    out += '/';
    // One pass over the key, so the '~' of an inserted escape is not escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string appendPointer(std::string_view pointer, std::size_t index) {
    std::string out(pointer);
    out += '/';
    out += std::to_string(index);
    return out;
}

std::string describeJson(const Json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "a list";
    // dump() keeps the quotes around a text, so an error shows "3" and 3 as different values.
    std::string text = value.dump();
    constexpr std::size_t kLongest = 40;
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

// assign runs before this returns, so the slot is already written when the codec's write ends, and
// an error thrown by assign goes straight to its caller.
void LiveReferences::resolve(std::string path, std::string pointer, Assign assign) {
    GameObject* target = engine_.findPath(path);
    if (!target) throw ContentValueError(pointer, "no object at path \"" + path + "\"");
    assign(*target);
}

// The copy shares the references and the assets list and keeps the field name, so whatever a
// nested value notes lands in the same list as its parent's.
WriteContext WriteContext::at(std::string_view key) const {
    WriteContext c = *this;
    c.pointer = appendPointer(pointer, key);
    return c;
}

WriteContext WriteContext::at(std::size_t index) const {
    WriteContext c = *this;
    c.pointer = appendPointer(pointer, index);
    return c;
}

void WriteContext::fail(std::string_view expected, const Json& got) const {
    failWith("expected " + std::string(expected) + ", got " + describeJson(got));
}

void WriteContext::failWith(std::string message) const {
    throw ContentValueError(pointer, std::move(message));
}

// ---- the kinds ----

int IntCodec::decode(const Json& json, const WriteContext& context) const {
    if (json.is_number_integer()) {
        // Unsigned numbers are compared in their own type: 18446744073709551615 read as a signed
        // 64-bit value would turn into -1 and pass the range check.
        if (json.is_number_unsigned()) {
            const auto v = json.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return static_cast<int>(v);
        } else {
            const auto v = json.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                return static_cast<int>(v);
        }
        context.fail("an integer from -2147483648 to 2147483647", json);
    }
    // 3.0 is an integer written as a number, as the scenario runner may pass it.
    if (json.is_number_float()) {
        const double v = json.get<double>();
        // The range is checked before the cast, because converting a double that int cannot hold
        // is undefined. NaN fails the first comparison, infinity the range, and 3.5 fails because
        // it truncates to 3.
        if (std::trunc(v) == v && v >= std::numeric_limits<int>::min() &&
            v <= std::numeric_limits<int>::max())
            return static_cast<int>(v);
    }
    context.fail(kind(), json);
}

Json FloatCodec::read(float value) const {
    // JSON has no spelling for NaN or infinity, so these skip the text round trip; the library
    // dumps them as null.
    if (!std::isfinite(value)) return static_cast<double>(value);
    // Widening 0.1f directly would give 0.10000000149011612; parsing the short text gives the
    // double nearest to 0.1.
    return std::strtod(formatNumber(value).c_str(), nullptr);
}

float FloatCodec::decode(const Json& json, const WriteContext& context) const {
    if (!json.is_number()) context.fail(kind(), json);
    const double v = json.get<double>();
    // Checked on the double, before narrowing: 1e39 is a valid double but has no float value.
    if (std::fabs(v) > std::numeric_limits<float>::max())
        context.fail("a number within float range", json);
    return static_cast<float>(v);
}

bool FlagCodec::decode(const Json& json, const WriteContext& context) const {
    if (!json.is_boolean()) context.fail(kind(), json);
    return json.get<bool>();
}

std::string TextCodec::decode(const Json& json, const WriteContext& context) const {
    if (!json.is_string()) context.fail(kind(), json);
    return json.get<std::string>();
}

std::string AssetCodec::decode(const Json& json, const WriteContext& context) const {
    if (!json.is_string()) context.fail(kind(), json);
    std::string name = json.get<std::string>();
    // An empty name is accepted as a value but not noted as an asset use.
    if (context.assets && !name.empty()) context.assets->push_back({context.pointer, name});
    return name;
}

std::string ChoiceCodec::kind() const {
    std::string out = "one of ";
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i) out += ", ";
        out += '"' + choices[i] + '"';
    }
    return out;
}

std::string ChoiceCodec::decode(const Json& json, const WriteContext& context) const {
    // The match is exact, including case. A value that is not a text and a text outside the list
    // both fall through to the same error, where kind() spells out the choices.
    if (json.is_string())
        for (const std::string& c : choices)
            if (json.get_ref<const std::string&>() == c) return c;
    context.fail(kind(), json);
}

Json Vec3Codec::read(const glm::vec3& value) const {
    const FloatCodec f;
    return Json::array({f.read(value.x), f.read(value.y), f.read(value.z)});
}

glm::vec3 Vec3Codec::decode(const Json& json, const WriteContext& context) const {
    if (!json.is_array() || json.size() != 3) context.fail(kind(), json);
    const FloatCodec f;
    // Each component has its own pointer: a bad y in "/position" is reported at "/position/1".
    return {f.decode(json[0], context.at(std::size_t{0})), f.decode(json[1], context.at(1)),
            f.decode(json[2], context.at(2))};
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int toByte(float channel) {
    // Clamping keeps the result within 0 to 255, so read() can split it into two hex digits. A
    // channel of 0.5 gives 127.5, which rounds to 128.
    const float clamped = channel < 0 ? 0 : channel > 1 ? 1 : channel;
    return static_cast<int>(std::lround(clamped * 255.0f));
}

}  // namespace

Json ColourCodec::read(const glm::vec4& value) const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "#";
    // Opacity is judged after rounding: an alpha of 0.999 rounds to 255 and is left out, while
    // 0.99 rounds to 252 and is written as "fc".
    const int channels = toByte(value.w) == 255 ? 3 : 4;
    for (int i = 0; i < channels; ++i) {
        const int b = toByte(value[i]);
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

glm::vec4 ColourCodec::decode(const Json& json, const WriteContext& context) const {
    if (!json.is_string()) context.fail(kind(), json);
    const std::string& text = json.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') context.fail(kind(), json);
    // Starts at all ones, so the six-digit form leaves alpha at 1.
    glm::vec4 colour(1.0f);
    // Seven characters give three rounds and nine give four. For "#ff8000", round 1 reads "80",
    // which is 128 / 255.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int hi = hexDigit(text[1 + 2 * i]);
        const int lo = hexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) context.fail(kind(), json);
        colour[static_cast<int>(i)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return colour;
}

Json ObjectRefCodec::read(const Ref<GameObject>& value) const {
    if (GameObject* target = value.get()) return target->path();
    return nullptr;
}

void ObjectRefCodec::write(const Json& json, const Slot<Value>& slot, WriteContext& context) const {
    // Copied out of the context because the callback below may run after this call, when the
    // context may be gone. It is a bare pointer, so the name it points to must outlive the
    // assignment.
    const char* field = context.field;
    if (json.is_null()) {
        Ref<GameObject> empty;
        empty.setField(field);
        slot.set(empty);
        return;
    }
    if (!json.is_string() || json.get_ref<const std::string&>().empty()) context.fail(kind(), json);
    context.references.resolve(json.get<std::string>(), context.pointer,
                               [slot, field](GameObject& target) {
                                   Ref<GameObject> ref(target);
                                   ref.setField(field);
                                   slot.set(ref);
                               });
}

std::string demangledTypeName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // The name is copied before raw is freed, since __cxa_demangle returns malloc'd memory. If
    // demangling fails, the mangled name stands in.
    std::string name = status == 0 && raw ? raw : type.name();
    std::free(raw);
    if (const auto colon = name.rfind("::"); colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

}  // namespace digsite
