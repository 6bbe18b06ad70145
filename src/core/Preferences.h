#pragma once
// The progress record: the level about to be played, the highest unlocked level, the
// main-menu visit counter and five further integers carried along. It is the only game
// state that outlives a scene and a run of the app, and it lives in the key-value store:
// every access of Instance() loads a fresh record, and every property write stores all eight
// keys and flushes, so a record always equals what is stored.

#include <cstdint>
#include <memory>

namespace digsite {

class KeyValueStore;

class Preferences {
public:
    // The store every record reads and writes; the app binds it at start-up.
    static void bindStore(KeyValueStore* store);

    // A new record loaded from the store. The static keeps only the last one handed out;
    // a caller's earlier record stays valid for as long as the caller holds it.
    static std::shared_ptr<Preferences> Instance();

    void Load();
    void Save();
    // Deletes every entry of the whole store (the consent flag too), flushes, reloads.
    void Reset();

    std::int32_t Level() const { return _level; }
    std::int32_t LevelUnlock() const { return _levelUnlock; }
    std::int32_t Score() const { return _score; }
    std::int32_t RateUs() const { return _rateUs; }
    std::int32_t SwordSelected() const { return _SwordSelected; }
    std::int32_t Sword1Unlock() const { return _Sword1Unlock; }
    std::int32_t Sword2Unlock() const { return _Sword2Unlock; }
    std::int32_t Control() const { return _control; }

    // Each write stores all eight keys and flushes, also when the value is unchanged.
    void setLevel(std::int32_t v) { write(_level, v); }
    void setLevelUnlock(std::int32_t v) { write(_levelUnlock, v); }
    void setScore(std::int32_t v) { write(_score, v); }
    void setRateUs(std::int32_t v) { write(_rateUs, v); }
    void setSwordSelected(std::int32_t v) { write(_SwordSelected, v); }
    void setSword1Unlock(std::int32_t v) { write(_Sword1Unlock, v); }
    void setSword2Unlock(std::int32_t v) { write(_Sword2Unlock, v); }
    void setControl(std::int32_t v) { write(_control, v); }

private:
    void write(std::int32_t& field, std::int32_t value) {
        field = value;
        Save();
    }
    KeyValueStore& store() const;
    template <class F>
    void eachKey(F&& f);

    std::int32_t _level = 1;
    std::int32_t _levelUnlock = 1;
    std::int32_t _score = 0;
    std::int32_t _rateUs = 1;
    std::int32_t _SwordSelected = 1;
    std::int32_t _Sword1Unlock = 0;
    std::int32_t _Sword2Unlock = 0;
    std::int32_t _control = 1;

    static std::shared_ptr<Preferences> _instance;
};

}  // namespace digsite
