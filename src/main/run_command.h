#pragma once
// The command-line faces of the App: `digsite run` (scenario files) and `digsite play` (the
// game, in a window or headless). Each adds its subcommand and options to the parser; main
// asks the one that was given to execute.

#include <filesystem>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace digsite {

class App;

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
    std::string lineup_ = "a";
    double frameSeconds_ = 1.0 / 60.0;
    bool verbose_ = false;
};

// Where a run of the game begins: the first scene of the list, a named scene, a level of the
// game scene, or the test yard (a level of the game scene that is no level of the game: a
// town block with an excavator, to try the renderer and the controls).
struct StartPoint {
    std::string scene;  // empty: the first scene, or "Game" with a level
    std::string level;  // empty, "1" .. "N" or "yard"
    // Close the level's briefing at once, as its Start button does, so the first frames show
    // the level itself (screenshots of a level's start).
    bool skipBriefing = false;
};

// Loads the start point into a fresh app and runs the frame in which it starts. A level is
// stored as the level to play (the game scene plays the stored level); the yard shows the
// game scene's TestYard root in place of its Levels. False with the reason in `error` (a
// content error, a level out of range, a scene without a yard).
bool startAt(App& app, const StartPoint& start, std::string& error);

// Empty, or the usage error of a --level that the start's scene does not have: its level
// count is read from the scene file in `contentDir` before anything starts, so a level out of
// range is refused rather than played as another. A scene file that does not list its levels
// itself passes (its level manager mends the level, as for a damaged store).
std::string startLevelError(const StartPoint& start, const std::filesystem::path& contentDir);

// `digsite play` (and `digsite` alone): the game in a window from its first scene, or from
// --scene / --level; --headless plays without one, writing the log to stdout, until the game
// quits or --frames frames ran. A windowed run writes its log to digsite.log in the state
// folder (see LogFile) and shows only warnings and errors on the terminal, every line with
// --verbose. Exit status: 0, 1 when the store could not be saved at quit (or a screenshot
// could not be written), 2 for a usage error, a content error or a bad start point, 3 when
// there is no display (the message says how to run headless).
class PlayCommand {
public:
    explicit PlayCommand(CLI::App& parser);
    bool parsed() const;
    int execute() const;

private:
    int playHeadless(App& app) const;
    int playWindowed(App& app) const;

    CLI::App* command_;
    std::string contentDir_;
    std::string storeFile_;
    std::string lineup_ = "a";
    double frameSeconds_ = 1.0 / 60.0;
    long frames_ = 0;  // 0: until the game quits (headless: 3600)
    bool headless_ = false;
    StartPoint start_;
    bool windowed_ = false;
    bool fullscreen_ = false;
    std::string screenshot_;
    double afterSeconds_ = 2.0;
    bool verbose_ = false;
    std::string dataDir_;
    std::string configDir_;
};

}  // namespace digsite
