#pragma once
// The command-line faces of the App: `digsite run` (scenario files) and `digsite play` (the
// game from its first scene, headless until the window lands). Each adds its subcommand and
// options to the parser; main asks the one that was given to execute.

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace digsite {

class RunCommand {
public:
    explicit RunCommand(CLI::App& parser);
    bool parsed() const;
    // The exit status (see runScenarioFiles).
    int execute() const;

private:
    CLI::App* command_;
    std::vector<std::string> files_;
    std::string contentDir_;
    std::string storeFile_;
    double frameSeconds_ = 1.0 / 60.0;
    bool verbose_ = false;
};

// Plays headless from the first scene until the game quits or the frame limit is reached,
// writing the log to stdout. Exit status: 0, 1 when the store could not be saved at quit, 2
// for a content error.
class PlayCommand {
public:
    explicit PlayCommand(CLI::App& parser);
    bool parsed() const;
    int execute() const;

private:
    CLI::App* command_;
    std::string contentDir_;
    std::string storeFile_;
    double frameSeconds_ = 1.0 / 60.0;
    long frames_ = 3600;
};

}  // namespace digsite
