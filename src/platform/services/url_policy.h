#pragma once
// Which addresses the game hands to the system's opener. Some come from outside (a
// promotion feed's store link), and the opener (the system browser, a store app, xdg-open on
// a desktop) acts on any scheme it knows: file:, javascript:, a custom handler that runs a
// program. So only the web and the stores' own schemes pass: http, https, market (the
// Android store app), itms-apps and itms-appss (the iPhone store app).

#include <string>
#include <string_view>

namespace digsite {

inline constexpr std::size_t kMaxOpenedUrlLength = 2048;

// Empty when `url` may be opened; otherwise why it is refused, for the log.
std::string urlRefusal(std::string_view url);

}  // namespace digsite
