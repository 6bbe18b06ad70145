#include "core/Preferences.h"

#include <cassert>
#include <utility>

#include "platform/store/key_value_store.h"

namespace digsite {

namespace {
KeyValueStore* boundStore = nullptr;

}  // namespace

// The store's key order, which differs from the field order.
template <class F>
void Preferences::eachKey(F&& f) {
    f("level", _level, 1);
    f("levelUnlock", _levelUnlock, 1);
    f("score", _score, 0);
    f("rateUs", _rateUs, 1);
    f("control", _control, 1);
    f("swordSelected", _SwordSelected, 1);
    f("sword1Unlock", _Sword1Unlock, 0);
    f("sword2Unlock", _Sword2Unlock, 0);
}

std::shared_ptr<Preferences> Preferences::_instance;

void Preferences::bindStore(KeyValueStore* store) {
    boundStore = store;
    _instance.reset();
}

KeyValueStore& Preferences::store() const {
    assert(boundStore && "Preferences used before the app bound a store");
    return *boundStore;
}

// Every access hands out a freshly loaded record rather than the kept one, so a caller always
// starts from what the store holds now.
std::shared_ptr<Preferences> Preferences::Instance() {
    _instance = std::make_shared<Preferences>();
    _instance->Load();
    return _instance;
}

void Preferences::Load() {
    KeyValueStore& s = store();
    eachKey([&](const char* key, std::int32_t& field, std::int32_t fallback) {
        field = s.getInt(key, fallback);
    });
}

void Preferences::Save() {
    KeyValueStore& s = store();
    eachKey([&](const char* key, std::int32_t& field, std::int32_t) { s.setInt(key, field); });
    s.flush();
}

void Preferences::Reset() {
    KeyValueStore& s = store();
    s.deleteAll();
    s.flush();
    Load();
}

}  // namespace digsite
