#pragma once
// `digsite run`: plays the game headless from scenario files (scripted inputs, exact
// simulated time, expectations). docs/scenarios.md has the language; this is its parser and
// executor.
//
// A file is parsed and checked whole (command names, argument counts, numbers, flags)
// before its first command runs, so a typo on the last line stops the file before it has
// spent any frames. What only the running game can tell (a path that names nothing, a type
// the registry does not know, a scene that fails to load) stops it at that line.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"

namespace digsite {

// One command of a scenario file.
struct ScenarioCommand {
    int line = 0;                    // 1-based
    std::string text;                // as written, without its comment and surrounding blanks
    std::vector<std::string> words;  // split and unquoted; words[0] is the command
};

struct Scenario {
    std::string file;  // as named on the command line; FILE in every message
    std::vector<ScenarioCommand> commands;
};

// Exit status 2: a malformed scenario, or content that failed to load. what() is
// "FILE:LINE: reason".
class ScenarioError : public std::runtime_error {
public:
    ScenarioError(const std::string& file, int line, const std::string& reason);
};

// Splits one line into words: blanks separate words; a word that starts with `"` runs to the
// next unescaped `"` and may hold blanks, `\"` and `\\`; `#` outside quotes ends the line.
// Throws std::invalid_argument with the reason (unterminated quote, unknown escape, text
// glued to a closing quote).
std::vector<std::string> splitScenarioLine(std::string_view line);

// Throws ScenarioError at the first malformed line.
Scenario parseScenario(std::string_view text, const std::string& file);

struct RunnerOptions {
    AppOptions app;  // content folder, store file (none: a fresh temporary one), frame time
    bool verbose = false;
};

struct RunTotals {
    int passed = 0;  // expectations that held
    int failed = 0;  // expectations that failed: a file stops at its first
    int status = 0;  // exit status: 0, 1 (an expectation failed) or 2 (malformed, content error)
    void add(const RunTotals& other);
};

// Runs one scenario in a fresh App over options.app.storePath (a memory store if none).
// FAIL lines, `print` output and the verbose echo go to out; exit-2 errors go to err.
RunTotals runScenario(const Scenario& scenario, const RunnerOptions& options, std::ostream& out,
                      std::ostream& err);

// The whole command: each file parsed and run in a fresh app with, unless a store file is
// given, a fresh empty one in a temporary folder removed afterwards; a file that fails does
// not stop the next. Ends with "N passed, F failed" summed over the files and returns the
// worst status.
int runScenarioFiles(const std::vector<std::string>& files, const RunnerOptions& options,
                     std::ostream& out, std::ostream& err);

}  // namespace digsite
