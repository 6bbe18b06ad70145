/*
 * Builds the web addresses the front end opens by joining a host and a fixed path; the values in
 * the store queries go through encodeQueryValue first.
 */
#include "core/build_settings.h"

namespace digsite::build {

std::string encodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned, so bytes of 128 and above give a valid table index. A space, 0x20, splits
    // into 2 and 0 and becomes "%20"; a multi-byte UTF-8 character is encoded byte by byte.
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string storeDeveloperPage() {
    return std::string(kStoreHost) + "/store/apps/developer?id=" + encodeQueryValue(kDeveloperName);
}

std::string storeAppPage(std::string_view packageId) {
    return std::string(kStoreHost) + "/store/apps/details?id=" + encodeQueryValue(packageId);
}

std::string privacyPolicyPage() {
    return std::string(kPrivacyHost) + "/PrivacyPolicy.html";
}

}  // namespace digsite::build
