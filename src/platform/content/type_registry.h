#pragma once
// The component registry: every type content can name, with its fields and public operations
// under their own names. Scene files, prefabs, the scenario runner's set / expect field /
// call and button bindings all go through it.
//
// Each class declares its fields and operations beside itself, in a static
// `describe(TypeBuilder<T>&)` (private fields included: content may preset them) or a free
// function next to it, and one explicit list adds every type (registerBuiltinTypes, then the
// game's registerScriptTypes). Self-registering static initialisers were the alternative;
// static libraries drop them when nothing else references the object file.

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/value_codec.h"
#include "platform/scene/component.h"

namespace digsite {

struct FieldInfo {
    const char* name = nullptr;
    std::string kind;  // what the JSON must be ("a number")
    std::function<Json(const Component&)> read;
    // Throws ContentValueError; references may land later (see References).
    std::function<void(Component&, const Json&, WriteContext&)> write;
    // Labels the field's references with its name; empty for fields without any.
    std::function<void(Component&)> label;
};

struct Operation {
    const char* name = nullptr;
    std::vector<std::string> parameters;  // the kind of each
    bool takesInt = false;                // exactly one number parameter (button arguments)
    // args is a JSON array, one content value per parameter; references in it must resolve
    // at once (LiveReferences). Returns the result as content JSON, null for none.
    std::function<Json(Component&, const Json& args, WriteContext&)> call;
};

class TypeInfo {
public:
    const std::string& name() const { return name_; }
    bool isInstance(const Component& component) const { return isInstance_(component); }
    const FieldInfo* field(std::string_view name) const;
    const Operation* operation(std::string_view name) const;
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const std::vector<Operation>& operations() const { return operations_; }
    // A new component with every reference field labelled with its field's name.
    std::unique_ptr<Component> create() const;

private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;
    std::string name_;
    std::function<bool(const Component&)> isInstance_;
    std::function<std::unique_ptr<Component>()> create_;
    std::vector<FieldInfo> fields_;
    std::vector<Operation> operations_;
};

// Declares one type's fields and operations. Names are string literals: references keep
// the field name's pointer as their label.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A data member, read and written directly; its codec follows from its C++ type.
    template <class V, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& field(const char* name, V C::*member) {
        return field(name, member, DefaultCodec<V>{});
    }
    // ... with a named codec (asset names, choices, custom kinds).
    template <class V, class C, ValueCodec Codec>
    requires std::is_base_of_v<C, T> && std::same_as<typename Codec::Value, V> TypeBuilder& field(
        const char* name, V C::*member, Codec codec) {
        return add(
            name, std::move(codec), [member](const T& t) -> V { return t.*member; },
            [member](T& t, V v) { t.*member = std::move(v); },
            [member, name](T& t) { labelReferences(t.*member, name); });
    }
    // Read from the member, written through a setter so its owner sees the change (a
    // collider's size reaching the physics world).
    template <class V, class C, class Set>
    requires std::is_base_of_v<C, T> &&
        (!ValueCodec<Set>)TypeBuilder& field(const char* name, V C::*member, Set setter) {
        return field(name, member, setter, DefaultCodec<V>{});
    }
    template <class V, class C, class Set, ValueCodec Codec>
    requires std::is_base_of_v<C, T> TypeBuilder& field(const char* name, V C::*member, Set setter,
                                                        Codec codec) {
        return add(
            name, std::move(codec), [member](const T& t) -> V { return t.*member; },
            [setter](T& t, V v) { std::invoke(setter, t, std::move(v)); },
            [member, name](T& t) { labelReferences(t.*member, name); });
    }
    // A getter and a setter (members or callables taking the component).
    template <class Get, class Set>
    TypeBuilder& property(const char* name, Get getter, Set setter) {
        using V = std::decay_t<std::invoke_result_t<Get, const T&>>;
        return property(name, getter, setter, DefaultCodec<V>{});
    }
    template <class Get, class Set, ValueCodec Codec>
    TypeBuilder& property(const char* name, Get getter, Set setter, Codec codec) {
        using V = typename Codec::Value;
        return add(
            name, std::move(codec), [getter](const T& t) -> V { return std::invoke(getter, t); },
            [setter](T& t, V v) { std::invoke(setter, t, std::move(v)); }, nullptr);
    }
    // A sprite, sound clip or texture name.
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& asset(const char* name, std::string C::*member) {
        return field(name, member, AssetCodec{});
    }
    // A text limited to a fixed set of words.
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& choice(const char* name, std::string C::*member,
                                                         std::vector<std::string> words) {
        return field(name, member, ChoiceCodec{std::move(words)});
    }

    // A public operation: a member function, or a callable whose first parameter is T&.
    // Parameters and result take the codecs of their C++ types.
    template <class R, class C, class... A>
    requires std::is_base_of_v<C, T> TypeBuilder& op(const char* name, R (C::*fn)(A...)) {
        return addOperation<R, A...>(name, [fn](T& t, A... a) -> R { return (t.*fn)(a...); });
    }
    template <class R, class C, class... A>
    requires std::is_base_of_v<C, T> TypeBuilder& op(const char* name, R (C::*fn)(A...) const) {
        return addOperation<R, A...>(name, [fn](T& t, A... a) -> R { return (t.*fn)(a...); });
    }
    template <class F>
    requires requires { &F::operator(); }
    TypeBuilder& op(const char* name, F fn) {
        return opFromCall(name, std::move(fn), &F::operator());
    }

private:
    template <ValueCodec Codec, class Get, class Set, class Label>
    TypeBuilder& add(const char* name, Codec codec, Get get, Set set, Label label) {
        FieldInfo f;
        f.name = name;
        f.kind = codec.kind();
        f.read = [codec, get](const Component& c) {
            return codec.read(get(static_cast<const T&>(c)));
        };
        f.write = [codec, get, set, name](Component& c, const Json& json, WriteContext& context) {
            using V = typename Codec::Value;
            T* t = static_cast<T*>(&c);
            Slot<V> slot{[t, get] { return get(*t); }, [t, set](V v) { set(*t, std::move(v)); }};
            const char* outer = context.field;
            context.field = name;
            writeValue(codec, json, slot, context);
            context.field = outer;
        };
        if constexpr (!std::is_null_pointer_v<Label>)
            f.label = [label](Component& c) { label(static_cast<T&>(c)); };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    template <class F, class R, class Self, class... A>
    TypeBuilder& opFromCall(const char* name, F fn, R (F::*)(Self, A...) const) {
        return addOperation<R, A...>(name, [fn](T& t, A... a) -> R { return fn(t, a...); });
    }
    template <class F, class R, class Self, class... A>
    TypeBuilder& opFromCall(const char* name, F fn, R (F::*)(Self, A...)) {
        return addOperation<R, A...>(name, [fn](T& t, A... a) mutable -> R { return fn(t, a...); });
    }

    template <class R, class... A, class Invoke>
    TypeBuilder& addOperation(const char* name, Invoke invoke) {
        Operation o;
        o.name = name;
        o.parameters = {DefaultCodec<std::decay_t<A>>{}.kind()...};
        if constexpr (sizeof...(A) == 1)
            o.takesInt = (... && (std::is_arithmetic_v<std::decay_t<A>> &&
                                  !std::is_same_v<std::decay_t<A>, bool>));
        o.call = [invoke](Component& c, const Json& args, WriteContext& context) mutable -> Json {
            if (!args.is_array() || args.size() != sizeof...(A))
                context.failWith("expected " + std::to_string(sizeof...(A)) + " argument" +
                                 (sizeof...(A) == 1 ? "" : "s") + ", got " +
                                 std::to_string(args.is_array() ? args.size() : 1));
            std::tuple<std::decay_t<A>...> values;
            decodeArguments(values, args, context, std::index_sequence_for<A...>{});
            T& t = static_cast<T&>(c);
            if constexpr (std::is_void_v<R>) {
                std::apply([&](auto&... a) { invoke(t, a...); }, values);
                return nullptr;
            } else {
                return DefaultCodec<std::decay_t<R>>{}.read(
                    std::apply([&](auto&... a) -> R { return invoke(t, a...); }, values));
            }
        };
        info_.operations_.push_back(std::move(o));
        return *this;
    }

    template <class Tuple, std::size_t... I>
    static void decodeArguments(Tuple& values, const Json& args, WriteContext& context,
                                std::index_sequence<I...>) {
        (decodeArgument(std::get<I>(values), args[I], context.at(I)), ...);
    }
    template <class V>
    static void decodeArgument(V& value, const Json& json, WriteContext context) {
        Slot<V> slot{[&value] { return value; }, [&value](V v) { value = std::move(v); }};
        writeValue(DefaultCodec<V>{}, json, slot, context);
    }

    TypeInfo& info_;
};

class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Adds T under T::kTypeName, described by T::describe or by the given function. Every
    // type also gets `enabled` (Component::isEnabled / setEnabled) unless it declares one.
    template <class T>
    void add() {
        add<T>(&T::describe);
    }
    template <class T>
    void add(void (*describe)(TypeBuilder<T>&)) {
        TypeInfo& info = newType(std::string(T::kTypeName));
        info.isInstance_ = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (!std::is_abstract_v<T>)
            info.create_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        TypeBuilder<T> builder(info);
        describe(builder);
        if (!info.field("enabled"))
            builder.property("enabled", &Component::isEnabled, &Component::setEnabled);
    }

    // nullptr for a name no type has.
    const TypeInfo* find(std::string_view name) const;
    // Every type name, sorted.
    std::vector<std::string> names() const;

    // The first component on object that is of the type (subclasses included); nullptr when
    // none or the type is unknown.
    Component* findOn(const GameObject& object, std::string_view type) const;

    // ---- by name, for the runner and tools; each throws ContentValueError with the reason
    // (unknown field or operation, wrong value kind, a path naming nothing) ----
    Json read(const Component& component, std::string_view field) const;
    // Writes value as written in content files; references resolve through references.
    void write(Component& component, std::string_view field, const Json& value,
               References& references) const;
    // Calls operation op with args, a JSON array of one content value per parameter.
    Json call(Component& component, std::string_view op, const Json& args,
              References& references) const;

private:
    TypeInfo& newType(std::string name);
    const TypeInfo& typeOf(const Component& component) const;

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
};

// Adds every built-in component of the engine (renderer, camera, interface, physics,
// services). The game adds its scripts after these (see src/game/script_types.h).
void registerBuiltinTypes(TypeRegistry& types);

}  // namespace digsite
