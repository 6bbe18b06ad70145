#pragma once
// Settings of the build that the front end puts into web addresses. They come from CMake
// cache variables (DIGSITE_STORE_HOST, DIGSITE_DEVELOPER_NAME, DIGSITE_PRIVACY_HOST), so a
// release for another store or maker changes the build, not the code. The app identifier
// is the app service's (it can also be set per run).

#include <string>
#include <string_view>

namespace digsite::build {

#ifndef DIGSITE_STORE_HOST
#define DIGSITE_STORE_HOST "https://play.google.com"
#endif
#ifndef DIGSITE_DEVELOPER_NAME
#define DIGSITE_DEVELOPER_NAME "Digsite Games"
#endif
#ifndef DIGSITE_PRIVACY_HOST
#define DIGSITE_PRIVACY_HOST "https://digsite.example"
#endif

inline constexpr std::string_view kStoreHost = DIGSITE_STORE_HOST;
inline constexpr std::string_view kDeveloperName = DIGSITE_DEVELOPER_NAME;
inline constexpr std::string_view kPrivacyHost = DIGSITE_PRIVACY_HOST;

// Percent-encodes a query value (RFC 3986 unreserved characters stay as they are).
std::string encodeQueryValue(std::string_view value);

// "<store>/store/apps/developer?id=<developer>"
std::string storeDeveloperPage();
// "<store>/store/apps/details?id=<package id>"
std::string storeAppPage(std::string_view packageId);
// "<privacy host>/PrivacyPolicy.html"
std::string privacyPolicyPage();

}  // namespace digsite::build
