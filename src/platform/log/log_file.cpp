/*
 * Writes one run's lines to disk. The constructor makes the folder, shifts older files and opens a
 * new one; write then stamps each line and passes it to put, which flushes and counts bytes. A
 * null file_ means closed, whether opening failed or the size limit was reached.
 */
#include "platform/log/log_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace digsite {

namespace fs = std::filesystem;

namespace {

// Appends to the file name itself; the path operator /= would add a component instead.
fs::path numbered(const fs::path& path, int n) {
    fs::path p = path;
    p += "." + std::to_string(n);
    return p;
}

std::tm localTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

LogFile::LogFile(fs::path path, std::string_view header, int runs, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    if (ec) {
        error_ = "cannot create " + path_.parent_path().string() + ": " + ec.message();
        return;
    }
    // Must come before fopen, whose "w" mode would empty the previous run's file.
    rotate(runs);
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_) {
        error_ = "cannot write " + path_.string() + ": " + std::strerror(errno);
        return;
    }
    const std::tm tm = localTime(std::time(nullptr));
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S %z", &tm);
    put(std::string(header) + ", started " + date + "\n");
}

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

void LogFile::rotate(int runs) {
    // Oldest first, so no rename lands on a file still to be moved.
    std::error_code ec;
    if (runs <= 1) return;
    // With runs = 5 this drops .4, then the loop moves .3, .2 and .1 up by one, freeing .1 for the
    // last run.
    fs::remove(numbered(path_, runs - 1), ec);
    for (int n = runs - 2; n >= 1; --n)
        if (fs::exists(numbered(path_, n), ec))
            fs::rename(numbered(path_, n), numbered(path_, n + 1), ec);
    if (fs::exists(path_, ec)) fs::rename(path_, numbered(path_, 1), ec);
}

void LogFile::write(std::string_view line) {
    if (!file_) return;
    const auto now = std::chrono::system_clock::now();
    const std::tm tm = localTime(std::chrono::system_clock::to_time_t(now));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    std::string text = stamp;
    text.append(line);
    text += '\n';
    // A line that lands exactly on maxBytes_ still fits. The closing line is put without this
    // check, so the file can end slightly above the limit.
    if (written_ + text.size() > maxBytes_) {
        put(std::string(stamp) +
            "the log reached its size limit; the rest of this run is not written\n");
        std::fclose(file_);
        // Makes later writes return at once and keeps the destructor from closing the file twice.
        file_ = nullptr;
        error_ = path_.string() + " reached its size limit";
        return;
    }
    put(text);
}

// Needs an open file_, which both callers make sure of first.
void LogFile::put(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
    written_ += text.size();
}

}  // namespace digsite
