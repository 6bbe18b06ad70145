#pragma once
// Command-line conventions every subcommand shares: a usage error is one line naming the bad
// argument with the --help hint, and exit status 2; numbers are checked by validators whose
// messages a player can act on ("not a number", or the accepted range in plain figures)
// instead of the parser's own, which print ranges as 309-digit numbers.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
class Option;
class ParseError;
class Validator;
}  // namespace CLI

namespace digsite {

inline constexpr int kUsageErrorStatus = 2;

// "digsite play: MESSAGE (see: digsite play --help)" on stderr; returns kUsageErrorStatus.
// `command` is the command path ("digsite play").
int usageError(std::string_view command, std::string_view message);

// Handles what app.parse() threw: --help and --version print and give 0; every other error
// goes through usageError, named after the deepest subcommand the command line reached.
int parseFailure(CLI::App& app, const CLI::ParseError& error);

// A whole number from min to max.
CLI::Validator wholeNumberIn(long long min, long long max);
// A decimal number from min to max.
CLI::Validator numberIn(double min, double max);

// The accepted range in plain figures: "0.000001", "10", "0.25".
std::string plainNumber(double value);

// Empty when `level` is "yard" or a level from 1 to `levelCount`; else the message for
// usageError ("--level: 11 is not a level of this game: use 1 to 10, or yard"). The range is
// the game scene's, so it is checked once the content folder is known, not by the parser.
std::string levelRangeError(const std::string& level, int levelCount);

// The game ships two line-ups side by side: "a" (the ten levels, the built-in content and the
// data folder's store.kv) and "b" (the twenty levels of content/lineup-b, whose prefabs and
// looks fall back to the built-in content, and lineup-b/store.kv in the data folder). Each
// keeps its progress apart, under the same keys, so playing one never moves the other's.
struct LineUp {
    std::filesystem::path contentDir;
    std::filesystem::path storePath;
};
inline constexpr const char* kLineUpFolderB = "lineup-b";

// The line-up's folders; `name` is "a" or "b" (the option's check). The store is under the
// data folder as it is when called (after --data-dir is applied).
LineUp lineUpPaths(const std::string& name);
// The same over the data folder `dataDir`: store.kv there for "a", lineup-b/store.kv for "b".
LineUp lineUpPaths(const std::string& name, const std::filesystem::path& dataDir);

// The line-ups a run may switch between over the data folder `dataDir` (the main menu's
// switch, AppOptions::lineUps): "a" and "b", nothing for any other name.
std::function<std::optional<LineUp>(const std::string&)> lineUpChoices(
    std::filesystem::path dataDir);

// Adds --lineup a|b (default a) to `command`, into `name`.
CLI::Option* addLineUpOption(CLI::App& command, std::string& name);

}  // namespace digsite
