/*
 * Runs a button's bindings on a click and converts the binding list between JSON and memory.
 * Writing checks each entry's shape, component type, operation and argument, stores the list with
 * its targets still empty, and then asks the context's references to resolve each path. Each
 * resolution fills in one target and stores the list again. A click finds the component on each
 * target first and calls the operation second, in two guarded steps, so one failing binding does
 * not stop those after it.
 */
#include "platform/ui/button.h"

#include <memory>
#include <stdexcept>

#include "platform/content/type_registry.h"
#include "platform/engine.h"

namespace digsite {

void Button::click() {
    if (!gameObject().isActiveInHierarchy() || !isEnabled() || !interactable) return;
    Engine& engine = this->engine();
    // A handler may rebind or disable the button: this press runs the bindings it began with.
    const std::vector<ButtonBinding> bindings = onClick;
    // The index is kept for the error texts, which name a binding by its position in the list,
    // counted from 0.
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const ButtonBinding& b = bindings[i];
        Component* target = nullptr;
        const bool found = engine.guarded(this, "onClick", [&] {
            GameObject* object = b.target.get();
            if (!object)
                throw std::runtime_error("target of binding " + std::to_string(i) +
                                         " is empty or destroyed");
            // The first component the type accepts is taken, so of two matching components on the
            // target only the earlier one is called.
            for (const auto& c : object->components())
                if (b.component->isInstance(*c)) {
                    target = c.get();
                    break;
                }
            if (!target)
                throw std::runtime_error("binding " + std::to_string(i) + ": no " +
                                         b.component->name() + " on " + object->path());
        });
        // A lookup that failed leaves `target` null, so the call below must be skipped.
        if (!found) continue;
        engine.guarded(target, b.op->name, [&] {
            LiveReferences references(engine);
            WriteContext context{references, *b.types, "", nullptr, nullptr};
            // The argument travels as a one-element array: arg 3 calls the operation with [3], a
            // binding without one calls it with [].
            b.op->call(*target, b.arg ? Json::array({*b.arg}) : Json::array(), context);
        });
    }
}

void Button::describe(TypeBuilder<Button>& type) {
    type.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick, ButtonBindingsCodec{})
        .op("click", &Button::click);
}

Json ButtonBindingsCodec::read(const Value& bindings) const {
    Json out = Json::array();
    for (const ButtonBinding& b : bindings) {
        Json entry = Json::object();
        GameObject* target = b.target.get();
        // A target that is destroyed or not yet resolved reads back as null, a value write()
        // refuses.
        entry["target"] = target ? Json(target->path()) : Json(nullptr);
        entry["component"] = b.component->name();
        entry["op"] = b.op->name;
        if (b.arg) entry["arg"] = *b.arg;
        out.push_back(std::move(entry));
    }
    return out;
}

void ButtonBindingsCodec::write(const Json& json, const Slot<Value>& slot,
                                WriteContext& context) const {
    if (!json.is_array()) context.fail(kind(), json);
    // The resolve callbacks share this list, so it lives as long as one of them does, and each
    // adds its target to those already filled in.
    auto bindings = std::make_shared<Value>();
    bindings->reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const Json& entry = json[i];
        // Errors below are reported against entry i and, where a key is at fault, against that
        // key.
        const WriteContext at = context.at(i);
        if (!entry.is_object())
            at.fail("{ \"target\": PATH, \"component\": TYPE, \"op\": NAME }", entry);
        for (const auto& [key, value] : entry.items())
            if (key != "target" && key != "component" && key != "op" && key != "arg")
                at.at(key).failWith("unknown key \"" + key +
                                    "\" (a binding has target, component, op and arg)");
        for (const char* key : {"target", "component", "op"})
            if (!entry.contains(key)) at.failWith(std::string("a binding needs \"") + key + "\"");

        ButtonBinding b;
        // click() needs the registry again to build the context for the call.
        b.types = &context.types;
        b.target.setField(context.field);
        const Json& component = entry["component"];
        if (!component.is_string()) at.at("component").fail("a component type name", component);
        // The code from here on relies on fail and failWith not returning: it uses `component` and
        // `op` without another check.
        b.component = context.types.find(component.get<std::string>());
        if (!b.component)
            at.at("component")
                .failWith("unknown component type \"" + component.get<std::string>() + "\"");
        const Json& op = entry["op"];
        if (!op.is_string()) at.at("op").fail("an operation name", op);
        b.op = b.component->operation(op.get<std::string>());
        if (!b.op)
            at.at("op").failWith(b.component->name() + " has no operation \"" +
                                 op.get<std::string>() + "\"");
        // An argument needs an operation that takes an int, and no argument needs an operation
        // without parameters. An operation that has parameters but not takesInt is therefore
        // refused either way.
        if (entry.contains("arg")) {
            b.arg = IntCodec{}.decode(entry["arg"], at.at("arg"));
            if (!b.op->takesInt)
                at.at("arg").failWith(b.component->name() + "." + b.op->name +
                                      " takes no int argument");
        } else if (!b.op->parameters.empty()) {
            at.at("op").failWith(b.component->name() + "." + b.op->name + " needs " +
                                 std::to_string(b.op->parameters.size()) +
                                 " argument(s); a binding passes at most one int (\"arg\")");
        }
        const Json& target = entry["target"];
        if (!target.is_string() || target.get_ref<const std::string&>().empty())
            at.at("target").fail("a path", target);
        bindings->push_back(b);
    }
    // Reached only when every entry has passed, so a bad entry leaves the field as it was. Until a
    // target resolves, a click reports that binding as empty and goes on to the next.
    slot.set(*bindings);

    for (std::size_t i = 0; i < json.size(); ++i) {
        const std::string path = json[i]["target"].get<std::string>();
        const std::string pointer = appendPointer(appendPointer(context.pointer, i), "target");
        const TypeInfo* type = (*bindings)[i].component;
        context.references.resolve(
            path, pointer, [bindings, i, slot, type, path, pointer](GameObject& target) {
                // Whether the object carries the component can only be checked here, once the path
                // has led to an object.
                bool carries = false;
                for (const auto& c : target.components()) carries = carries || type->isInstance(*c);
                if (!carries)
                    throw ContentValueError(
                        pointer, "object \"" + path + "\" has no " + type->name() + " component");
                (*bindings)[i].target = &target;
                // The shared list is not the field itself, so it is stored again to make the new
                // target visible.
                slot.set(*bindings);
            });
    }
}

}  // namespace digsite
