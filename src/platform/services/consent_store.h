#pragma once
// Where the advertising package remembers the player's consent. A real package keeps it on
// the device, apart from the game's own data, so it survives an app restart and the game's
// "delete all" of its progress store cannot erase it. The headless package does the same
// with a small file of its own in the device data directory; runs that must leave nothing
// behind share one MemoryConsentStore across their restarts instead.
//
// File format: two text lines, "digsite-ads-consent 1" and "granted" or "declined". It holds
// one flag, so a damaged file is not kept aside as the progress store does: it reads as
// "never set" (with one warning line) and the next save replaces it.

#include <filesystem>
#include <optional>

namespace digsite {

class Log;

class ConsentStore {
public:
    virtual ~ConsentStore() = default;
    // The consent last saved, or nothing when it was never set. Problems go to `log` as one
    // warning line and read as never set.
    virtual std::optional<bool> load(Log& log) = 0;
    // False, with one warning line in `log`, when the consent could not be kept.
    virtual bool save(bool granted, Log& log) = 0;
};

class MemoryConsentStore final : public ConsentStore {
public:
    std::optional<bool> load(Log&) override { return granted_; }
    bool save(bool granted, Log&) override {
        granted_ = granted;
        return true;
    }

private:
    std::optional<bool> granted_;
};

class FileConsentStore final : public ConsentStore {
public:
    // The file's name inside the device data directory.
    static constexpr const char* kFileName = "ads_consent";

    explicit FileConsentStore(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }

    std::optional<bool> load(Log& log) override;
    // Replaces the file atomically (temporary file, fsync, rename, fsync of the directory),
    // creating missing directories.
    bool save(bool granted, Log& log) override;

private:
    std::filesystem::path file_;
};

}  // namespace digsite
