#pragma once
// The engine log on disk: one file per run of the game, with the runs before it kept beside
// it ("digsite.log.1" is the run before, up to the oldest kept) and older ones deleted, so the
// folder never grows with the number of runs. Each line is written and flushed as it comes, so
// a crash leaves everything up to its last line; a run that writes past the size cap (a
// script logging every frame for hours) gets one closing line and nothing more.
//
// A folder or file that cannot be written does not stop the game: the LogFile is closed,
// error() says why and write() does nothing.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace digsite {

class LogFile {
public:
    static constexpr int kDefaultRuns = 5;
    static constexpr std::uintmax_t kDefaultMaxBytes = 16u << 20;

    // Moves the earlier runs' files one place back (keeping `runs` files in all, this one
    // included), creates the folder and opens `path` afresh with a first line naming `header`
    // and the date.
    LogFile(std::filesystem::path path, std::string_view header, int runs = kDefaultRuns,
            std::uintmax_t maxBytes = kDefaultMaxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

    // "HH:MM:SS.mmm " (local time) + line.
    void write(std::string_view line);

private:
    void rotate(int runs);
    void put(const std::string& text);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::uintmax_t written_ = 0;
    std::uintmax_t maxBytes_;
    std::string error_;
};

}  // namespace digsite
