/*
 * Works out the player's folders from the environment each time it is asked; the only stored state
 * is the pair of overrides. userDirs() prefers an override and otherwise builds on base(), while
 * picturesDir() tries the environment and then user-dirs.dirs. screenshotsDir() falls back to the
 * data folder, so without a pictures folder screenshots follow the data override.
 */
#include "platform/store/user_dirs.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace digsite {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppFolder = "digsite";

// Plain globals without a lock, so overrideUserDirs() has to run before other threads read them.
std::optional<fs::path> dataOverride;
std::optional<fs::path> configOverride;

fs::path home() {
    const char* h = std::getenv("HOME");
    return h != nullptr && *h != '\0' ? fs::path(h) : fs::path(".");
}

// $VARIABLE when it is an absolute path, else ~/fallback.
fs::path base(const char* variable, const fs::path& fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && fs::path(value).is_absolute()) return value;
    return home() / fallback;
}

// One line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" (the file's own format is
// shell assignments with double quotes, a path absolute or relative to $HOME).
std::optional<fs::path> picturesFromUserDirsFile(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The key must be the first text on the line, so a line commented out with # is passed
        // over. The first match decides the result.
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
        std::string value = line.substr(start + kKey.size());
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
        value = value.substr(1, value.size() - 2);
        constexpr std::string_view kHome = "$HOME";
        if (value.compare(0, kHome.size(), kHome) == 0) {
            // Leading slashes go because joining an absolute path would discard home():
            // "$HOME/Pictures" leaves "/Pictures", then "Pictures", which is joined to home().
            std::string rest = value.substr(kHome.size());
            while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
            return rest.empty() ? home() : home() / rest;
        }
        if (!fs::path(value).is_absolute()) return std::nullopt;
        return fs::path(value);
    }
    return std::nullopt;
}

}  // namespace

UserDirs userDirs() {
    UserDirs dirs;
    // An override is used as given, without kAppFolder added.
    dirs.data = dataOverride ? *dataOverride : base("XDG_DATA_HOME", ".local/share") / kAppFolder;
    dirs.config =
        configOverride ? *configOverride : base("XDG_CONFIG_HOME", ".config") / kAppFolder;
    dirs.state = base("XDG_STATE_HOME", ".local/state") / kAppFolder;
    return dirs;
}

void overrideUserDirs(std::optional<fs::path> data, std::optional<fs::path> config) {
    dataOverride = std::move(data);
    configOverride = std::move(config);
}

std::optional<fs::path> picturesDir() {
    std::optional<fs::path> dir;
    if (const char* value = std::getenv("XDG_PICTURES_DIR"); value && fs::path(value).is_absolute())
        dir = fs::path(value);
    else
        dir = picturesFromUserDirsFile(base("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    // Compared with a trailing separator on both, so "/home/ann/" is "/home/ann".
    if (dir && (*dir / "").lexically_normal() == (home() / "").lexically_normal())
        return std::nullopt;
    return dir;
}

fs::path screenshotsDir() {
    if (std::optional<fs::path> pictures = picturesDir()) return *pictures / "Digsite";
    return userDirs().data / "screenshots";
}

fs::path newScreenshotFile(const fs::path& dir, std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "digsite-%Y-%m-%d-%H%M%S", &tm);
    std::error_code ec;
    fs::path file = dir / (std::string(stamp) + ".png");
    // exists() reports errors through ec and then returns false, so an unreadable folder ends the
    // search instead of throwing. No file is created here.
    for (int n = 2; fs::exists(file, ec); ++n)
        file = dir / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    return file;
}

}  // namespace digsite
