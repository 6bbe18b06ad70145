/*
 * Tests an address step by step (length, blanks, scheme, host) and returns the first fault found
 * as text, or an empty string when none is. The order carries weight: the scheme test reads the
 * first character, which the empty check has already ensured is there.
 */
#include "platform/services/url_policy.h"

#include <array>
#include <cctype>

namespace digsite {

namespace {

bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string urlRefusal(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxOpenedUrlLength)
        return "the address is longer than " + std::to_string(kMaxOpenedUrlLength) + " characters";
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // The unsigned value keeps bytes from 0x80 up out of this test; as negative chars they
        // would count as below 0x20.
        if (u <= 0x20 || u == 0x7f) return "the address holds blanks or control characters";
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(url[0])))
        return "the address has no scheme";
    for (char c : url.substr(0, colon))
        if (!isSchemeChar(c)) return "the address has no scheme";
    // Schemes compare without case (RFC 3986).
    const std::string scheme = lowered(url.substr(0, colon));
    static constexpr std::array<std::string_view, 5> kOpened = {"http", "https", "market",
                                                                "itms-apps", "itms-appss"};
    bool opened = false;
    for (std::string_view s : kOpened) opened = opened || s == scheme;
    if (!opened)
        return "scheme \"" + scheme +
               "\" is not opened: only http, https, market, itms-apps and itms-appss are";
    const std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/')
        return "the address has no host";
    return {};
}

}  // namespace digsite
