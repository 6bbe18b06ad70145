#pragma once
// Every call the game makes to a platform service, as one line ("ads.banner.show top smart",
// "minimap.target Level1/Excavator"), in order. Headless services write it; tests and the
// scenario runner read it.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace digsite {

// Headless runs keep every call; a window that plays for hours keeps only the recent ones
// (setLimit), and readers that follow it count with recorded() rather than indices.
class CallJournal {
public:
    void record(std::string call) {
        ++recorded_;
        if (limit_ > 0 && calls_.size() >= 2 * limit_)
            calls_.erase(calls_.begin(), calls_.end() - static_cast<std::ptrdiff_t>(limit_ - 1));
        calls_.push_back(std::move(call));
    }
    const std::vector<std::string>& calls() const { return calls_; }
    // Keeps at least the last `calls` calls and at most twice as many, dropping the oldest in
    // one go; 0 keeps all.
    void setLimit(std::size_t calls) { limit_ = calls; }
    // Calls recorded since the journal was made, dropped and cleared ones included.
    std::size_t recorded() const { return recorded_; }
    int count(std::string_view call) const {
        return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
    }
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
    std::size_t limit_ = 0;
    std::size_t recorded_ = 0;
};

}  // namespace digsite
