/*
 * Turns bad arguments into one-line usage errors and resolves the folders of a line-up. The
 * validators built here return an empty string to accept a value or a message to refuse it; the
 * parser throws that message, and parseFailure flattens it to one line and passes it to usageError
 * with the command's path. levelRangeError stays outside the parser and hands its message back to
 * the caller.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "platform/content/scene_loader.h"
#include "platform/store/key_value_store.h"

namespace digsite {

namespace {

// Starts from the command's own name and puts each parent's in front while climbing, so play under
// digsite gives "digsite play".
std::string commandPath(const CLI::App& app) {
    std::string path = app.get_name();
    for (const CLI::App* sub = &app; (sub = sub->get_parent()) != nullptr;)
        path = sub->get_name() + " " + path;
    return path;
}

enum class Whole { number, tooLarge, notNumber };

// Numbers are read whole: "12abc", " 12" and "" are not numbers; a row of digits too long
// for any range is a number out of range.
Whole readWhole(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    // On overflow from_chars still moves ptr past all the digits, so twenty nines end at `end` and
    // count as tooLarge, while "12abc" stops at the "a" and is notNumber. Empty text also has ptr
    // at `end`, hence its own test.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ptr != end) return Whole::notNumber;
    return ec == std::errc() ? Whole::number : Whole::tooLarge;
}

bool readDecimal(const std::string& text, double& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

int usageError(std::string_view command, std::string_view message) {
    std::cerr << command << ": " << message << " (see: " << command << " --help)\n";
    return kUsageErrorStatus;
}

int parseFailure(CLI::App& app, const CLI::ParseError& error) {
    // The parser throws for --help and --version too, with the Success code; exit() prints their
    // text and returns 0.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
    CLI::App* deepest = &app;
    for (std::vector<CLI::App*> parsed = app.get_subcommands(); !parsed.empty();
         parsed = parsed.front()->get_subcommands())
        deepest = parsed.front();
    std::string message = error.what();
    // The parser's messages start with a capital and some end with a newline; this is one
    // line of a longer sentence.
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // Lowers "The" to "the", but leaves a word that starts with two capitals, such as the option
    // name FILE, as it is.
    if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z' &&
        !(message.size() > 1 && message[1] >= 'A' && message[1] <= 'Z'))
        message[0] = static_cast<char>(message[0] - 'A' + 'a');
    for (char& c : message)
        if (c == '\n') c = ' ';
    return usageError(commandPath(*deepest), message);
}

std::string plainNumber(double value) {
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // Very large values, such as 1e300 with its 301 digits, don't fit the buffer and fall back to
    // to_string.
    return ec == std::errc() ? std::string(buffer, ptr) : std::to_string(value);
}

CLI::Validator wholeNumberIn(long long min, long long max) {
    const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
    // The limits and their text are captured by copy, since the validator is used after this
    // function has returned.
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            long long value = 0;
            const Whole read = readWhole(text, value);
            if (read == Whole::notNumber)
                return "\"" + text + "\" is not a whole number: use one " + range;
            // tooLarge must be tested by itself: value is then still 0, which may lie inside the
            // range.
            if (read == Whole::tooLarge || value < min || value > max)
                return text + " is out of range: use a whole number " + range;
            return {};
        },
        std::to_string(min) + ".." + std::to_string(max));
}

CLI::Validator numberIn(double min, double max) {
    const std::string range = "from " + plainNumber(min) + " to " + plainNumber(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            double value = 0.0;
            if (!readDecimal(text, value))
                return "\"" + text + "\" is not a number: use one " + range;
            if (value < min || value > max) return text + " is out of range: use a number " + range;
            return {};
        },
        plainNumber(min) + ".." + plainNumber(max));
}

std::string levelRangeError(const std::string& level, int levelCount) {
    long long value = 0;
    if (level.empty() || level == "yard") return {};
    const Whole read = readWhole(level, value);
    const bool number = read != Whole::notNumber;
    // With ten levels "10" passes; "0", "11" and a number too long to read are called not a level
    // of this game, and "x" not a level number.
    if (read == Whole::number && value >= 1 && value <= levelCount) return {};
    const std::string range = levelCount == 1 ? "1" : "1 to " + std::to_string(levelCount);
    return "--level: " +
           (number ? level + " is not a level of this game"
                   : "\"" + level + "\" is not a level number") +
           ": use " + range + ", or yard";
}

LineUp lineUpPaths(const std::string& name) {
    return lineUpPaths(name, FileKeyValueStore::defaultPath().parent_path());
}

LineUp lineUpPaths(const std::string& name, const std::filesystem::path& dataDir) {
    // Every name but "b" gets the folders of "a", so names have to be checked before they come
    // here.
    if (name == "b")
        return {builtinContentDir() / kLineUpFolderB, dataDir / kLineUpFolderB / "store.kv"};
    return {builtinContentDir(), dataDir / "store.kv"};
}

std::function<std::optional<LineUp>(const std::string&)> lineUpChoices(
    std::filesystem::path dataDir) {
    return [dataDir = std::move(dataDir)](const std::string& name) -> std::optional<LineUp> {
        // Without this test an unknown name would come back as line-up "a".
        if (name != "a" && name != "b") return std::nullopt;
        return lineUpPaths(name, dataDir);
    };
}

// The parser keeps a reference to `name`, so it must outlive parsing. Its value at this call
// becomes the default shown in the help, so the caller sets it beforehand.
CLI::Option* addLineUpOption(CLI::App& command, std::string& name) {
    return command
        .add_option("--lineup", name,
                    "the line-up: a (ten levels) or b (twenty levels), each with its own "
                    "progress (default a)")
        ->check(CLI::Validator(
            [](std::string& value) {
                return value == "a" || value == "b"
                           ? std::string()
                           : "\"" + value + "\" is not a line-up: use a or b";
            },
            "a|b"))
        ->capture_default_str();
}

}  // namespace digsite
