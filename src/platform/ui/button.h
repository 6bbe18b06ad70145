#pragma once
// A pressable interface button. Its onClick bindings are data: each names a target object,
// a component type on it and a public operation of that type (with an optional int
// argument), so level content wires menus to scripts without code.

#include <optional>
#include <string>
#include <vector>

#include "platform/content/value_codec.h"
#include "platform/scene/component.h"

namespace digsite {

template <class T>
class TypeBuilder;
class TypeInfo;
class TypeRegistry;
struct Operation;

// One onClick entry. The type and operation come from the registry that loaded it, which
// outlives every component it loads.
struct ButtonBinding {
    Ref<GameObject> target;
    const TypeRegistry* types = nullptr;
    const TypeInfo* component = nullptr;
    const Operation* op = nullptr;
    std::optional<int> arg;
};

class Button final : public Component {
    DIGSITE_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;

    // Runs the bindings in order when the object is active in the hierarchy and the button
    // is enabled and interactable. Each runs guarded: a binding whose target is gone, or
    // whose operation fails, logs one ERROR line and the next binding still runs.
    void click();

    static void describe(TypeBuilder<Button>& type);
};

// onClick as content writes it: [{ "target": PATH, "component": TYPE, "op": NAME, "arg": INT }]
// with "arg" optional. Type, operation and argument count are checked when written; the
// target's component once the target resolves.
struct ButtonBindingsCodec {
    using Value = std::vector<ButtonBinding>;
    std::string kind() const {
        return "a list of { \"target\": PATH, \"component\": TYPE, \"op\": NAME, \"arg\": INT }";
    }
    Json read(const Value& bindings) const;
    void write(const Json& json, const Slot<Value>& slot, WriteContext& context) const;
};

}  // namespace digsite
