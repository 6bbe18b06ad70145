/*
 * Gives each Object a table slot for its lifetime: the constructor acquires one, the destructor
 * releases it, and released indices are reused last in, first out.
 */
#include "platform/scene/handle.h"

#include <cassert>

namespace digsite {

Object::Object() : id_(HandleTable::acquire(this)) {}
Object::~Object() {
    HandleTable::release(id_);
}

std::vector<std::uint32_t>& HandleTable::freeList() {
    static std::vector<std::uint32_t> list;
    return list;
}

HandleId HandleTable::acquire(Object* object) {
    auto& table = slots();
    auto& free = freeList();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.size());
        table.emplace_back();
    }
    table[index].object = object;
    return {index, table[index].generation};
}

void HandleTable::release(HandleId handle) {
    auto& table = slots();
    assert(handle.index > 0 && handle.index < table.size());
    Slot& slot = table[handle.index];
    assert(slot.generation == handle.generation);
    slot.object = nullptr;
    // With slot 5 at generation 1, release makes it 2, so an old handle {5, 1} still fails lookup
    // after a new object takes the slot.
    ++slot.generation;
    freeList().push_back(handle.index);
}

}  // namespace digsite
