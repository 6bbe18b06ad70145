#pragma once
// How each kind of field value is written in content (JSON) and read back. One codec per
// kind: scene files, the scenario runner's set / expect field / call and button bindings all
// go through these, so a value has one spelling everywhere.
//
// A codec is a small struct with `Value` (the C++ type), `kind()` (what the JSON must be,
// as the error line says it: "a number"), `read(value)` and either `decode(json, context)`
// for plain values or, for values holding references, `write(json, slot, context)`: a
// reference's target may be built later in the file than the field naming it, so it is
// assigned through a Slot once the References resolve it.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace digsite {

using Json = nlohmann::json;

class Engine;
class TypeRegistry;

// A content value that is not what was expected. pointer is the JSON pointer of the value
// (absolute within its file when loading; relative to the value for set and call), message
// says what was expected. what() is "POINTER: MESSAGE".
class ContentValueError : public std::runtime_error {
public:
    ContentValueError(std::string pointer, std::string message);
    const std::string& pointer() const { return pointer_; }
    const std::string& message() const { return message_; }

private:
    std::string pointer_;
    std::string message_;
};

// The one-line form of a content error: "FILE: /json/pointer: what was expected". The whole
// document (the empty pointer) is written "/".
std::string formatContentError(std::string_view file, std::string_view pointer,
                               std::string_view message);

// "/objects/3" + "name" with the JSON-pointer escapes (~0, ~1).
std::string appendPointer(std::string_view pointer, std::string_view key);
std::string appendPointer(std::string_view pointer, std::size_t index);

// A short rendering of a JSON value for "got ..." in error lines.
std::string describeJson(const Json& value);

// Where reference values find their objects.
class References {
public:
    // Called with the object the path names; throws ContentValueError when that object does
    // not fit (lacks the component the field needs).
    using Assign = std::function<void(GameObject& target)>;
    virtual ~References() = default;
    // Finds the object at path, now or once the whole scene is built, and passes it to
    // assign. A path that names nothing is a content error at pointer.
    virtual void resolve(std::string path, std::string pointer, Assign assign) = 0;
};

// Resolves at once against the running scene (Engine::findPath: inactive objects included,
// the first of equal names). For the runner's set and call and for button arguments.
class LiveReferences final : public References {
public:
    explicit LiveReferences(Engine& engine) : engine_(engine) {}
    void resolve(std::string path, std::string pointer, Assign assign) override;

private:
    Engine& engine_;
};

// An asset name met while writing (sprite, sound clip, texture), for `digsite check`.
struct AssetUse {
    std::string pointer;
    std::string name;
};

struct WriteContext {
    References& references;
    const TypeRegistry& types;
    std::string pointer;                      // of the value being written
    const char* field = nullptr;              // the field's name, the label its references carry
    std::vector<AssetUse>* assets = nullptr;  // where asset names are noted, if anywhere

    WriteContext at(std::string_view key) const;
    WriteContext at(std::size_t index) const;
    [[noreturn]] void fail(std::string_view expected, const Json& got) const;
    [[noreturn]] void failWith(std::string message) const;
};

// Access to one value of a live component: a member, a setter, a list element.
template <class V>
struct Slot {
    std::function<V()> get;
    std::function<void(V)> set;
};

template <class C>
concept ValueCodec = requires(const C& c) {
    typename C::Value;
    { c.kind() } -> std::convertible_to<std::string>;
};

// Plain codecs decode at once; deferred ones (references) write through the slot later.
template <class C>
concept DeferredCodec = ValueCodec<C> &&
    requires(const C& c, const Json& j, const Slot<typename C::Value>& s, WriteContext& ctx) {
    c.write(j, s, ctx);
};

template <ValueCodec C>
void writeValue(const C& codec, const Json& json, const Slot<typename C::Value>& slot,
                WriteContext& context) {
    if constexpr (DeferredCodec<C>)
        codec.write(json, slot, context);
    else
        slot.set(codec.decode(json, context));
}

// ---- the kinds ----

struct IntCodec {
    using Value = int;
    std::string kind() const { return "an integer"; }
    Json read(int value) const { return value; }
    int decode(const Json& json, const WriteContext& context) const;
};

struct FloatCodec {
    using Value = float;
    std::string kind() const { return "a number"; }
    // The shortest decimal that reads back as the float: 0.1f reads as 0.1, not 0.100000001.
    Json read(float value) const;
    float decode(const Json& json, const WriteContext& context) const;
};

struct FlagCodec {
    using Value = bool;
    std::string kind() const { return "true or false"; }
    Json read(bool value) const { return value; }
    bool decode(const Json& json, const WriteContext& context) const;
};

struct TextCodec {
    using Value = std::string;
    std::string kind() const { return "a text"; }
    Json read(const std::string& value) const { return value; }
    std::string decode(const Json& json, const WriteContext& context) const;
};

// A sprite, sound clip or texture by name; a name that names no file is check's warning.
struct AssetCodec {
    using Value = std::string;
    std::string kind() const { return "an asset name"; }
    Json read(const std::string& value) const { return value; }
    std::string decode(const Json& json, const WriteContext& context) const;
};

// A text that must be one of a fixed set (Renderer.mesh).
struct ChoiceCodec {
    using Value = std::string;
    std::vector<std::string> choices;
    std::string kind() const;
    Json read(const std::string& value) const { return value; }
    std::string decode(const Json& json, const WriteContext& context) const;
};

struct Vec3Codec {
    using Value = glm::vec3;
    std::string kind() const { return "[x, y, z]"; }
    Json read(const glm::vec3& value) const;
    glm::vec3 decode(const Json& json, const WriteContext& context) const;
};

// "#rrggbb" or "#rrggbbaa"; reads back as "#rrggbb" when opaque.
struct ColourCodec {
    using Value = glm::vec4;
    std::string kind() const { return "a colour \"#rrggbb\" or \"#rrggbbaa\""; }
    Json read(const glm::vec4& value) const;
    glm::vec4 decode(const Json& json, const WriteContext& context) const;
};

// Path of the target's object, or null; reads back the live path (null when gone).
struct ObjectRefCodec {
    using Value = Ref<GameObject>;
    std::string kind() const { return "a path or null"; }
    Json read(const Ref<GameObject>& value) const;
    void write(const Json& json, const Slot<Value>& slot, WriteContext& context) const;
};

// The name content and error lines use for a component class.
std::string demangledTypeName(const std::type_info& type);
template <class T>
std::string componentTypeLabel() {
    if constexpr (requires { T::kTypeName; })
        return std::string(T::kTypeName);
    else
        return demangledTypeName(typeid(T));
}

// The path of the object that carries the component, or null.
template <class T>
struct ComponentRefCodec {
    using Value = Ref<T>;
    std::string kind() const {
        return "the path of an object with a " + componentTypeLabel<T>() + ", or null";
    }
    Json read(const Ref<T>& value) const {
        if (T* target = value.get())
            return static_cast<const Component*>(target)->gameObject().path();
        return nullptr;
    }
    void write(const Json& json, const Slot<Value>& slot, WriteContext& context) const {
        const char* field = context.field;
        if (json.is_null()) {
            Ref<T> empty;
            empty.setField(field);
            slot.set(empty);
            return;
        }
        if (!json.is_string() || json.get_ref<const std::string&>().empty())
            context.fail(kind(), json);
        const std::string path = json.get<std::string>();
        const std::string pointer = context.pointer;
        context.references.resolve(path, pointer, [slot, field, path, pointer](GameObject& target) {
            T* component = target.getComponent<T>();
            if (!component)
                throw ContentValueError(pointer, "object \"" + path + "\" has no " +
                                                     componentTypeLabel<T>() + " component");
            Ref<T> ref(component);
            ref.setField(field);
            slot.set(ref);
        });
    }
};

// Labels every reference in a value with its field's name, so a MissingReference names it.
template <class V>
void labelReferences(V&, const char*) {}
template <class T>
void labelReferences(Ref<T>& ref, const char* field) {
    ref.setField(field);
}
template <class E>
void labelReferences(std::vector<E>& values, const char* field) {
    for (auto& v : values) labelReferences(v, field);
}

// A JSON array of the element kind.
template <ValueCodec E>
struct ListCodec {
    using Value = std::vector<typename E::Value>;
    E element{};
    std::string kind() const { return "a list (each " + element.kind() + ")"; }
    Json read(const Value& value) const {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(element.read(v));
        return out;
    }
    void write(const Json& json, const Slot<Value>& slot, WriteContext& context) const {
        if (!json.is_array()) context.fail(kind(), json);
        if constexpr (!DeferredCodec<E>) {
            Value values;
            values.reserve(json.size());
            for (std::size_t i = 0; i < json.size(); ++i)
                values.push_back(element.decode(json[i], context.at(i)));
            slot.set(std::move(values));
        } else {
            // Elements resolve one by one, later; each writes the list back whole.
            auto values = std::make_shared<Value>(json.size());
            for (auto& v : *values) labelReferences(v, context.field);
            slot.set(*values);
            for (std::size_t i = 0; i < json.size(); ++i) {
                Slot<typename E::Value> at{[values, i] { return (*values)[i]; },
                                           [values, i, slot](typename E::Value v) {
                                               (*values)[i] = std::move(v);
                                               slot.set(*values);
                                           }};
                WriteContext element_context = context.at(i);
                element.write(json[i], at, element_context);
            }
        }
    }
};

// The codec a C++ type gets unless the registration names another.
template <class V>
struct DefaultCodecFor {
    static_assert(sizeof(V) == 0, "no content codec for this C++ type: name one at registration");
};
template <>
struct DefaultCodecFor<int> {
    using type = IntCodec;
};
template <>
struct DefaultCodecFor<float> {
    using type = FloatCodec;
};
template <>
struct DefaultCodecFor<bool> {
    using type = FlagCodec;
};
template <>
struct DefaultCodecFor<std::string> {
    using type = TextCodec;
};
template <>
struct DefaultCodecFor<glm::vec3> {
    using type = Vec3Codec;
};
template <>
struct DefaultCodecFor<glm::vec4> {
    using type = ColourCodec;
};
template <>
struct DefaultCodecFor<Ref<GameObject>> {
    using type = ObjectRefCodec;
};
template <class T>
requires std::is_base_of_v<Component, T>
struct DefaultCodecFor<Ref<T>> {
    using type = ComponentRefCodec<T>;
};
template <class E>
struct DefaultCodecFor<std::vector<E>> {
    using type = ListCodec<typename DefaultCodecFor<E>::type>;
};
template <class V>
using DefaultCodec = typename DefaultCodecFor<V>::type;

}  // namespace digsite
