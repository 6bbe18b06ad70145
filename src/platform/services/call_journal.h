#pragma once
// Every call the game makes to a platform service, as one line ("ads.banner.show top smart",
// "minimap.target Level1/Excavator"), in order. Headless services write it; tests and the
// scenario runner read it.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace digsite {

class CallJournal {
public:
    void record(std::string call) { calls_.push_back(std::move(call)); }
    const std::vector<std::string>& calls() const { return calls_; }
    int count(std::string_view call) const {
        return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
    }
    void clear() { calls_.clear(); }

private:
    std::vector<std::string> calls_;
};

}  // namespace digsite
