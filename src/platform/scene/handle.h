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

// The key of one slot of the table: {slot index, generation}. Untyped; only Handle<T> turns
// it back into an object.
struct HandleId {
    std::uint32_t index = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    friend bool operator==(HandleId, HandleId) = default;
};

template <class T>
class Handle;

// Base of everything a handle can name (game objects and components).
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();
    HandleId handleId() const { return id_; }

private:
    HandleId id_;
};

class HandleTable {
public:
    static HandleId acquire(Object* object);
    static void release(HandleId id);

private:
    template <class T>
    friend class Handle;
    // Inline, with the table's one reference taken once: scripts, tweens and triggers look
    // handles up many times a frame. Private: only a typed Handle, made from an object of its
    // type, turns a slot back into an object, so no caller casts a lookup by hand.
    static Object* lookup(HandleId id) noexcept {
        const std::vector<Slot>& table = slots();
        if (id.index == 0 || id.index >= table.size()) return nullptr;
        const Slot& slot = table[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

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

// A weak handle to a T: made only from a T (or a handle to a type derived from T), so get()
// returns that T while it lives and null once it is destroyed, never an object of another
// type (a destroyed object's slot is reused under a new generation).
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(const T& target) noexcept : id_(static_cast<const Object&>(target).handleId()) {}
    template <class U>
    requires std::is_base_of_v<T, U> Handle(Handle<U> other)
    noexcept : id_(other.id()) {}

    // The one conversion from a slot back to T, sound because only a T made this handle.
    T* get() const noexcept { return static_cast<T*>(HandleTable::lookup(id_)); }
    explicit operator bool() const noexcept { return HandleTable::lookup(id_) != nullptr; }

    HandleId id() const noexcept { return id_; }
    std::uint32_t index() const noexcept { return id_.index; }
    friend bool operator==(Handle, Handle) = default;

private:
    HandleId id_;
};

// The handle of an object, typed as the object is: handleOf(collider) is a Handle<Collider>.
template <class T>
Handle<T> handleOf(const T& target) noexcept {
    return Handle<T>(target);
}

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
    Ref(T* target) : handle_(target ? Handle<T>(*target) : Handle<T>{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
        : handle_(other.handle()), field_(other.field()) {}

    // Assigning a target keeps the field label, so later errors still name the field.
    Ref& operator=(T* target) {
        handle_ = target ? Handle<T>(*target) : Handle<T>{};
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        handle_ = {};
        return *this;
    }

    T* get() const noexcept { return handle_.get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = get();
        if (!target) throw MissingReference(field_);
        return *target;
    }

    Handle<T> handle() const { return handle_; }
    const char* field() const { return field_; }
    void setField(const char* name) { field_ = name; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    Handle<T> handle_;
    const char* field_ = nullptr;
};

}  // namespace digsite
