/*
 * Looks up component types by name and drives their fields and operations through the closures
 * that TypeBuilder stored in each TypeInfo. Reads, writes and calls first map the component to its
 * registered type, then find the member by name, then run its closure. Lookups by name answer
 * nullptr on a miss, while read, write and call throw ContentValueError. Types must be registered
 * before any of this can find them.
 */
#include "platform/content/type_registry.h"

#include <cassert>

namespace digsite {

const FieldInfo* TypeInfo::field(std::string_view name) const {
    for (const FieldInfo& f : fields_)
        if (name == f.name) return &f;
    return nullptr;
}

const Operation* TypeInfo::operation(std::string_view name) const {
    for (const Operation& o : operations_)
        if (name == o.name) return &o;
    return nullptr;
}

std::unique_ptr<Component> TypeInfo::create() const {
    // Abstract types get no create_, so they can be found and matched but not built.
    if (!create_) return nullptr;
    std::unique_ptr<Component> component = create_();
    for (const FieldInfo& f : fields_)
        if (f.label) f.label(*component);
    return component;
}

TypeInfo& TypeRegistry::newType(std::string name) {
    assert(!byName_.contains(name) && "a type is registered twice");
    auto info = std::make_unique<TypeInfo>();
    info->name_ = std::move(name);
    TypeInfo& ref = *info;
    // The map points at the heap object, not at a slot in types_, so the pointer stays good when
    // the vector grows.
    byName_[ref.name_] = &ref;
    types_.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(byName_.size());
    for (const auto& [name, info] : byName_) out.push_back(name);
    return out;
}

Component* TypeRegistry::findOn(const GameObject& object, std::string_view type) const {
    const TypeInfo* info = find(type);
    if (!info) return nullptr;
    for (const auto& c : object.components())
        if (info->isInstance(*c)) return c.get();
    return nullptr;
}

// The component's own registered type; every component the registry handles has one.
const TypeInfo& TypeRegistry::typeOf(const Component& component) const {
    const TypeInfo* info = find(component.typeName());
    if (!info)
        throw ContentValueError("",
                                "type " + std::string(component.typeName()) + " is not registered");
    return *info;
}

Json TypeRegistry::read(const Component& component, std::string_view field) const {
    const TypeInfo& type = typeOf(component);
    const FieldInfo* f = type.field(field);
    if (!f)
        throw ContentValueError("", type.name() + " has no field \"" + std::string(field) + "\"");
    return f->read(component);
}

void TypeRegistry::write(Component& component, std::string_view field, const Json& value,
                         References& references) const {
    const TypeInfo& type = typeOf(component);
    const FieldInfo* f = type.field(field);
    if (!f)
        throw ContentValueError("", type.name() + " has no field \"" + std::string(field) + "\"");
    WriteContext context{references, *this, "", nullptr, nullptr};
    f->write(component, value, context);
}

Json TypeRegistry::call(Component& component, std::string_view op, const Json& args,
                        References& references) const {
    const TypeInfo& type = typeOf(component);
    const Operation* o = type.operation(op);
    if (!o)
        throw ContentValueError("", type.name() + " has no operation \"" + std::string(op) + "\"");
    WriteContext context{references, *this, "", nullptr, nullptr};
    // The closure checks the argument count itself: two parameters given a one-element array fail
    // with "expected 2 arguments, got 1".
    return o->call(component, args, context);
}

}  // namespace digsite
