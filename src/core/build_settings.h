#pragma once
// Settings of the build: its version, and what the front end puts into web addresses. They
// come from CMake (DIGSITE_STORE_HOST, DIGSITE_DEVELOPER_NAME, DIGSITE_PRIVACY_HOST), so a
// release for another store or maker changes the build, not the code. The app identifier
// is the app service's (it can also be set per run).

#include <string>
#include <string_view>

namespace digsite::build {

#ifndef DIGSITE_VERSION
#define DIGSITE_VERSION "0.0.0"
#endif
#ifndef DIGSITE_STORE_HOST
#define DIGSITE_STORE_HOST "https://play.google.com"
#endif
#ifndef DIGSITE_DEVELOPER_NAME
#define DIGSITE_DEVELOPER_NAME "Digsite Games"
#endif
#ifndef DIGSITE_PRIVACY_HOST
#define DIGSITE_PRIVACY_HOST "https://digsite.example"
#endif

// The game's version, kept once in the top CMakeLists.txt (project VERSION).
inline constexpr std::string_view kVersion = DIGSITE_VERSION;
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
