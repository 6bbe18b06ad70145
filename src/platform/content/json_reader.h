#pragma once
// Content JSON is read strictly: no comments, no trailing commas (the JSON grammar), no key
// twice in one object (the parser's default keeps the last silently, hiding a typo'd
// duplicate), and no nesting deeper than kMaxJsonDepth, so no file can exhaust the stack of
// whatever walks it next.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace digsite {

inline constexpr int kMaxJsonDepth = 256;

struct JsonReadResult {
    nlohmann::json value;
    std::string pointer;  // of the fault, when error is set
    std::string error;    // what was wrong; empty on success
    bool ok() const { return error.empty(); }
};

JsonReadResult readContentJson(std::string_view text);

}  // namespace digsite
