/*
 * Collects prefixed or plain lines through one write, which echoes, counts, trims, stores and then
 * notifies the sink.
 */
#include "platform/log/log.h"

#include <algorithm>
#include <cstdio>

namespace digsite {

void Log::info(std::string_view line) {
    write(std::string(line));
}

void Log::warning(std::string_view text) {
    write("WARNING " + std::string(text));
}

void Log::error(std::string_view text) {
    write("ERROR " + std::string(text));
}

int Log::count(std::string_view line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

void Log::write(std::string line) {
    if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    ++written_;
    // With a limit of 100, the write that finds 200 lines erases the oldest 101, and its own line
    // makes 100.
    if (limit_ > 0 && lines_.size() >= 2 * limit_)
        lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(limit_ - 1));
    lines_.push_back(std::move(line));
    if (sink_) sink_(lines_.back());
}

}  // namespace digsite
