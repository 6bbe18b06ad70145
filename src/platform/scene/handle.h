#pragma once
// Weak, generation-checked handles. Scripts never hold raw pointers to objects or
// components: a handle is {slot index, generation}, and destroying an object bumps its
// slot's generation, so every handle kept to it reads as missing instead of dangling.
// Slots live in one process-wide table, so handles stay valid to test even after the
// engine that made them is gone (an app restart).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace digsite {

struct Handle {
    std::uint32_t index = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    friend bool operator==(Handle, Handle) = default;
};

// Base of everything a handle can name (game objects and components).
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

class HandleTable {
public:
    static Handle acquire(Object* object);
    static void release(Handle handle);
    // Inline, with the table's one reference taken once: scripts, tweens and triggers look
    // handles up many times a frame.
    static Object* lookup(Handle handle) noexcept {
        const std::vector<Slot>& table = slots();
        if (handle.index == 0 || handle.index >= table.size()) return nullptr;
        const Slot& slot = table[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& slots() {
        static std::vector<Slot> table(1);  // slot 0 stays empty
        return table;
    }
    static std::vector<std::uint32_t>& freeList();
};

// Thrown when a script dereferences a reference that is empty or whose target is gone.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const char* field)
        : std::runtime_error(field ? "field `" + std::string(field) + "` is empty or destroyed"
                                   : std::string("reference is empty or destroyed")) {}
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
        : handle_(other.handle()), field_(other.field()) {}

    // Assigning a target keeps the field label, so later errors still name the field.
    Ref& operator=(T* target) {
        handle_ = target ? static_cast<const Object*>(target)->handle() : Handle{};
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        handle_ = {};
        return *this;
    }

    T* get() const noexcept { return static_cast<T*>(HandleTable::lookup(handle_)); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = get();
        if (!target) throw MissingReference(field_);
        return *target;
    }

    Handle handle() const { return handle_; }
    const char* field() const { return field_; }
    void setField(const char* name) { field_ = name; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    Handle handle_;
    const char* field_ = nullptr;
};

}  // namespace digsite
