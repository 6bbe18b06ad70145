#pragma once
// The persistent key-value store scripts keep progress and settings in: 32-bit integers under
// string keys, kept in memory and written to disk only on flush.
//
// File format: binary and length-prefixed, because keys are arbitrary bytes (spaces, '=',
// newlines, NULs, UTF-8) and length prefixes round-trip any of them without an escaping scheme
// to get wrong. All integers are little-endian.
//   header   "DSKV" | u32 version (1) | u32 payload length | u32 CRC-32 of the payload
//   payload  u32 entry count, then per entry: u32 key length | key bytes | i32 value
// The length and checksum let a loader tell a complete file from a truncated or damaged one,
// and every field is bounds-checked against the bytes actually present, so no input can make
// the loader read past the end or allocate more than the file holds.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/log/log.h"

namespace digsite {

// What scripts see. Reads and writes act on memory; only flush() touches storage, so a script
// may set keys every frame without disk cost.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The value under `key`, or `fallback` when there is none.
    virtual std::int32_t getInt(std::string_view key, std::int32_t fallback) const = 0;
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Makes every change so far durable. False when that failed; the changes are then still
    // held in memory and the next flush tries again.
    virtual bool flush() = 0;
};

// For tests and headless runs that must leave nothing behind: flush() keeps nothing anywhere.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    bool flush() override { return true; }

private:
    std::map<std::string, std::int32_t, std::less<>> entries_;
};

// The store backed by one file, normally defaultPath().
//
// Opening loads the file. A file that is damaged (truncated, altered, garbage, an unknown
// format version) is renamed aside to "<file>.damaged-N" rather than overwritten, so it can
// still be examined, and the store falls back to the backup "<file>.bak", or else starts
// empty; the log gets exactly one warning line naming the file and what was wrong. A missing
// file beside an intact backup loads the backup without a warning: that is what a flush cut
// short between its two renames leaves on a filesystem without hard links.
//
// flush() replaces the file atomically: the new content goes to "<file>.tmp", is fsynced and
// renamed over the file, then the directory is fsynced, with the previous generation kept as
// "<file>.bak". A crash at any moment therefore leaves the old or the new content, never a
// mix. A flush with nothing changed since the last load or flush writes nothing, so it cannot
// push the backup out with a copy of the current file.
//
// The destructor does NOT flush. The app calls flush() on a clean quit, where a failure can
// still be reported; writing from a destructor would also save the state of runs that are
// being torn down because something went wrong.
//
// One store object per file per process; not thread-safe. `log` must outlive the store.
class FileKeyValueStore final : public KeyValueStore {
public:
    FileKeyValueStore(std::filesystem::path path, Log& log);
    FileKeyValueStore(const FileKeyValueStore&) = delete;
    FileKeyValueStore& operator=(const FileKeyValueStore&) = delete;

    // "store.kv" in the data folder of userDirs(): "$XDG_DATA_HOME/digsite/store.kv", or
    // "$HOME/.local/share/digsite/store.kv" when XDG_DATA_HOME is unset, empty or relative;
    // `--data-dir` replaces the folder.
    // Only computes the path; opening a store creates the missing directories.
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return path_; }

    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    bool flush() override;

private:
    void load();
    bool writeFile(const std::string& bytes, std::string& failure);

    std::filesystem::path path_;
    Log& log_;
    std::map<std::string, std::int32_t, std::less<>> entries_;
    bool dirty_ = false;
    // Whether the file at path_ holds a generation worth keeping as the backup; never true
    // for a damaged file that could not be moved aside.
    bool fileIsGood_ = false;
};

}  // namespace digsite
