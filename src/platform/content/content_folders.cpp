/*
 * Follows base.json files from one content folder to the next and looks files up along the
 * resulting list. contentSearchPath asks baseOf for the base of the last folder found until there
 * is none, and findContentFile tries the folders in that order, so a nearer folder hides a farther
 * one.
 */
#include "platform/content/content_folders.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace digsite {

namespace {

namespace fs = std::filesystem;

// Counts the starting folder too, so at most seven bases follow it.
constexpr std::size_t kMaxChain = 8;

// nullopt means either no base.json or a faulty one. Only a fault writes to error, and only while
// it is empty, so an earlier text stays.
std::optional<fs::path> baseOf(const fs::path& dir, std::string* error) {
    const fs::path file = dir / "base.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    const auto fail = [&](const std::string& pointer, const std::string& message) {
        if (error && error->empty())
            *error = file.lexically_normal().string() + ": " + pointer + ": " + message;
        return std::nullopt;
    };
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("/", "expected a JSON object");
    for (const auto& [key, value] : json.items())
        if (key != "base") return fail("/" + key, "unknown key (only \"base\" is known)");
    const auto base = json.find("base");
    if (base == json.end() || !base->is_string() || base->get<std::string>().empty())
        return fail("/base", "expected the base folder's path, relative to this folder");
    // For dir lineups/a and base ../../main this gives main.
    const fs::path path = (dir / base->get<std::string>()).lexically_normal();
    if (!fs::is_directory(path, ec)) return fail("/base", "no folder " + path.string());
    return path;
}

}  // namespace

std::vector<fs::path> contentSearchPath(const fs::path& dir, std::string* error) {
    std::vector<fs::path> folders{dir};
    while (folders.size() < kMaxChain) {
        std::optional<fs::path> base = baseOf(folders.back(), error);
        if (!base) break;
        std::error_code ec;
        bool seen = false;
        // equivalent compares the folders on disk, so a loop that is spelled differently or runs
        // through a symlink is noticed too.
        for (const fs::path& f : folders) seen = seen || fs::equivalent(f, *base, ec);
        if (seen) break;
        folders.push_back(std::move(*base));
    }
    return folders;
}

std::optional<fs::path> findContentFile(const std::vector<fs::path>& search,
                                        std::initializer_list<fs::path> relatives) {
    // With folders a, b and relatives x, y the order is a/x, a/y, b/x, b/y.
    for (const fs::path& folder : search)
        for (const fs::path& relative : relatives) {
            std::error_code ec;
            fs::path candidate = folder / relative;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    return std::nullopt;
}

}  // namespace digsite
