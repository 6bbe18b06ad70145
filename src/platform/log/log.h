#pragma once
// The engine log: every line scripts and the engine write, kept in memory so tests and the
// scenario runner can read them back, and echoed to stderr when a run is verbose. Headless
// runs keep every line; a window that plays for hours keeps only the recent ones (setLimit).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace digsite {

class Log {
public:
    // A plain line, exactly as a script wrote it.
    void info(std::string_view line);
    // "WARNING " + text.
    void warning(std::string_view text);
    // "ERROR " + text.
    void error(std::string_view text);

    const std::vector<std::string>& lines() const { return lines_; }
    // Forget what was written so far (the scenario runner's `mark`).
    void clear() { lines_.clear(); }
    int count(std::string_view line) const;
    bool contains(std::string_view line) const { return count(line) > 0; }

    // Keeps at least the last `lines` lines and at most twice as many, dropping the oldest in
    // one go once there are twice as many (so a line costs O(1) on average); 0 keeps all.
    void setLimit(std::size_t lines) { limit_ = lines; }
    // Lines written since the log was made, dropped and cleared ones included.
    std::size_t written() const { return written_; }

    void setEcho(bool on) { echo_ = on; }
    // Called with every line as it is written (after it is kept).
    void setSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    void write(std::string line);

    std::vector<std::string> lines_;
    std::size_t limit_ = 0;
    std::size_t written_ = 0;
    bool echo_ = false;
    std::function<void(const std::string&)> sink_;
};

}  // namespace digsite
