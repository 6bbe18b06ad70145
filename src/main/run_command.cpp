#include "main/run_command.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/command_line.h"
#include "app/scenario_runner.h"
#include "core/Preferences.h"
#include "core/build_settings.h"
#include "platform/log/log_file.h"
#include "platform/store/key_value_store.h"
#include "platform/store/user_dirs.h"
#include "platform/ui/button.h"

#ifdef DIGSITE_HAS_FRONTEND
#include "frontend/frontend.h"
#include "frontend/settings.h"
#include "frontend/window.h"
#endif

namespace digsite {

namespace {

// --content and --store win over the line-up's folders.
std::filesystem::path contentOr(const std::string& dir, const std::filesystem::path& lineup) {
    return dir.empty() ? lineup : std::filesystem::path(dir);
}

constexpr double kMinFrameSeconds = 1e-6;
constexpr double kMaxFrameSeconds = 10.0;
// A billion frames is half a year at 60 per second.
constexpr long long kMaxFrames = 1'000'000'000;

// The game scene's roots the test yard switches between.
constexpr const char* kGameScene = "Game";
constexpr const char* kYardRoot = "TestYard";
constexpr const char* kLevelsRoot = "Levels";
constexpr const char* kBriefingClose = "HUD/pnBriefing/Close";

// The number of levels the scene's level manager lists in its scene file; nullopt when the
// file does not list them itself.
std::optional<int> levelCountOf(const std::filesystem::path& contentDir, const std::string& scene) {
    std::ifstream in(contentDir / "scenes" / (scene + ".json"));
    if (!in) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    std::optional<int> count;
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (count) return;
        if (node.is_object()) {
            const auto type = node.find("type");
            const auto levels = node.find("Levels");
            if (type != node.end() && *type == "LevelManager" && levels != node.end() &&
                levels->is_array()) {
                count = static_cast<int>(levels->size());
                return;
            }
        }
        if (node.is_structured())
            for (const auto& child : node) walk(child);
    };
    walk(json);
    return count;
}

// The log is what a headless player sees, on stdout. A windowed run keeps it in the log file
// (the last few runs of it) and shows the player's terminal only what may need their
// attention; --verbose shows every line there too.
std::function<void(Engine&)> logSink(bool headless, bool verbose) {
    if (headless)
        return [](Engine& engine) {
            engine.log().setSink([](const std::string& line) { std::cout << line << "\n"; });
        };
    auto file = std::make_shared<LogFile>(userDirs().state / "digsite.log",
                                          "digsite " + std::string(build::kVersion));
    if (!file->isOpen())
        std::cerr << "WARNING the log file is not written: " << file->error() << "\n";
    return [file, verbose](Engine& engine) {
        engine.log().setSink([file, verbose](const std::string& line) {
            file->write(line);
            if (verbose || line.rfind("WARNING ", 0) == 0 || line.rfind("ERROR ", 0) == 0)
                std::cerr << line << "\n";
        });
    };
}

bool parseLevel(const std::string& text, int& level) {
    if (text.empty() || text.size() > 4) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    level = std::atoi(text.c_str());
    return level >= 1;
}

void closeBriefing(Engine& engine) {
    if (GameObject* close = engine.findPath(kBriefingClose))
        if (auto* button = close->getComponent<Button>()) button->click();
}

}  // namespace

bool startAt(App& app, const StartPoint& start, std::string& error) {
    const auto failed = [&app, &error](const std::string& scene) {
        std::optional<std::string> reason = app.takeLoadError();
        error = reason ? *reason : "scene \"" + scene + "\" could not be loaded";
        return false;
    };
    if (start.level.empty()) {
        if (start.scene.empty()) return app.start() || failed(app.sceneList().front());
        return app.loadScene(start.scene) || failed(start.scene);
    }
    const std::string scene = start.scene.empty() ? kGameScene : start.scene;
    const bool yard = start.level == "yard";
    int level = 1;
    if (!yard && !parseLevel(start.level, level)) {
        error = "--level: expected a level number from 1 or \"yard\", got \"" + start.level + "\"";
        return false;
    }
    // The game scene plays the stored level: store it as the level selection would. The yard
    // plays over level 1's start-up (its briefing and countdown), with no level shown.
    Preferences::Instance()->setLevel(level);
    if (!app.loadScene(scene)) return failed(scene);
    Engine& engine = app.engine();
    if (!yard) {
        if (start.skipBriefing) closeBriefing(engine);
        return true;
    }
    GameObject* yardRoot = engine.findPath(kYardRoot);
    if (!yardRoot) {
        error = "scene \"" + scene + "\" has no \"" + kYardRoot + "\" root for --level yard";
        return false;
    }
    if (GameObject* levels = engine.findPath(kLevelsRoot)) levels->setActive(false);
    yardRoot->setActive(true);
    // The yard has no mission to brief: its briefing (level 1's) is closed at once, which
    // also lets the game's time run.
    closeBriefing(engine);
    return true;
}

std::string startLevelError(const StartPoint& start, const std::filesystem::path& contentDir) {
    if (start.level.empty() || start.level == "yard") return {};
    const std::optional<int> count =
        levelCountOf(contentDir, start.scene.empty() ? kGameScene : start.scene);
    return count ? levelRangeError(start.level, *count) : std::string();
}

RunCommand::RunCommand(CLI::App& parser)
    : command_(parser.add_subcommand("run",
                                     "play scenario files headless and check their expectations")) {
    command_->add_option("FILE", files_, "scenario files")->required();
    command_->add_option("--content", contentDir_,
                         "content folder (default: the built-in content)");
    command_->add_option("--store", storeFile_,
                         "key-value store file (default: a fresh empty one per file)");
    addLineUpOption(*command_, lineup_);
    command_->add_option("--dt", frameSeconds_, "real frame time in seconds (default 1/60)")
        ->check(numberIn(kMinFrameSeconds, kMaxFrameSeconds));
    command_->add_flag("--verbose", verbose_, "echo every command, log line and service call");
}

bool RunCommand::parsed() const {
    return command_->parsed();
}

int RunCommand::execute() const {
    RunnerOptions options;
    options.app.contentDir = contentOr(contentDir_, lineUpPaths(lineup_).contentDir);
    if (!storeFile_.empty()) options.app.storePath = storeFile_;
    // The main menu's switch works in a file's fresh folder, which holds both stores; a
    // folder or store of the command line's own is the one the whole run plays.
    if (contentDir_.empty() && storeFile_.empty()) options.app.services.lineUp = lineup_;
    options.app.frameSeconds = static_cast<float>(frameSeconds_);
    options.verbose = verbose_;
    return runScenarioFiles(files_, options, std::cout, std::cerr);
}

PlayCommand::PlayCommand(CLI::App& parser)
    : command_(parser.add_subcommand("play", "start the game (in a window; --headless without)")) {
    command_->add_option("--content", contentDir_,
                         "content folder (default: the built-in content)");
    command_->add_option("--store", storeFile_,
                         "key-value store file (default: the user's data folder)");
    addLineUpOption(*command_, lineup_)
        ->description(
            "the line-up: a (ten levels) or b (twenty levels), each with its own progress "
            "(default: in a window the one the main menu chose last, else a)")
        ->default_str("");
    command_->add_option("--scene", start_.scene, "start in this scene instead of the first");
    command_->add_option(
        "--level", start_.level,
        "play this level of the game scene (1 .. N), or \"yard\" for the test yard");
    command_->add_flag(
        "--skip-briefing", start_.skipBriefing,
        "with --level: close the level's briefing at once, as its Start button does");
    command_->add_flag("--headless", headless_, "play without a window, writing the log to stdout");
    command_
        ->add_option("--dt", frameSeconds_, "headless: real frame time in seconds (default 1/60)")
        ->check(numberIn(kMinFrameSeconds, kMaxFrameSeconds));
    command_
        ->add_option("--frames", frames_,
                     "stop after this many frames (default: headless 3600, windowed none)")
        ->check(wholeNumberIn(1, kMaxFrames));
    CLI::Option* windowed = command_->add_flag("--windowed", windowed_, "in a window");
    command_->add_flag("--fullscreen", fullscreen_, "on the whole screen")->excludes(windowed);
    CLI::Option* shot =
        command_->add_option("--screenshot", screenshot_,
                             "save the frame drawn after --after seconds as a PNG, then quit");
    command_
        ->add_option("--after", afterSeconds_, "seconds of play before the screenshot (default 2)")
        ->check(numberIn(0.0, 3600.0))
        ->needs(shot);
    command_->add_flag(
        "--verbose", verbose_,
        "windowed: show every log line on the terminal, not only warnings and errors");
    command_
        ->add_option("--data-dir", dataDir_,
                     "keep progress in DIR for this run instead of $XDG_DATA_HOME/digsite")
        ->type_name("DIR");
    command_
        ->add_option("--config-dir", configDir_,
                     "keep settings in DIR for this run instead of $XDG_CONFIG_HOME/digsite")
        ->type_name("DIR");
}

bool PlayCommand::parsed() const {
    return command_->parsed();
}

int PlayCommand::execute() const {
    const auto given = [](const std::string& dir) {
        return dir.empty() ? std::nullopt : std::optional<std::filesystem::path>(dir);
    };
    overrideUserDirs(given(dataDir_), given(configDir_));
    AppOptions options;
    // The line-up the main menu's switch chose last is remembered in the window's settings;
    // --lineup, --content and --store win over it, and a headless run plays a unless told.
    const bool ownFolders = !contentDir_.empty() || !storeFile_.empty();
    std::string name = lineup_;
#ifdef DIGSITE_HAS_FRONTEND
    if (!headless_ && !ownFolders && command_->count("--lineup") == 0)
        name = loadSettings(defaultSettingsPath()).settings.lineUp;
#endif
    if (!ownFolders) {
        options.services.lineUp = name;
        options.lineUps = lineUpChoices(FileKeyValueStore::defaultPath().parent_path());
    }
    const LineUp lineup = lineUpPaths(name);
    options.contentDir = contentOr(contentDir_, lineup.contentDir);
    if (std::string error = startLevelError(start_, options.contentDir); !error.empty())
        return usageError("digsite play", error);
    options.storePath = storeFile_.empty() ? lineup.storePath : std::filesystem::path(storeFile_);
    // The device data folder: the advertising consent is kept beside the store; with line-ups
    // in the data folder's own (a's), once for both, as the menu switches between them.
    options.services.dataDir =
        ownFolders ? options.storePath->parent_path() : lineUpPaths("a").storePath.parent_path();
    options.frameSeconds = static_cast<float>(frameSeconds_);
    if (!headless_) {
#ifdef DIGSITE_HAS_FRONTEND
        if (!displayAvailable()) {
            std::cerr << "digsite play: there is no display to open the game's window on "
                         "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                         "To play without a window, run: digsite play --headless\n"
                         "To use a virtual display, run: xvfb-run -a digsite play\n";
            return 3;
        }
#else
        std::cerr << "digsite play: this build has no window (it was configured with "
                     "-DDIGSITE_FRONTEND=OFF).\nTo play without a window, run: digsite play "
                     "--headless\n";
        return 3;
#endif
    }
    options.configure = logSink(headless_, verbose_);
    try {
        App app(std::move(options));
        return headless_ ? playHeadless(app) : playWindowed(app);
    } catch (const ContentError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
}

int PlayCommand::playHeadless(App& app) const {
    // The game never goes on from a scene that failed to load: stop on the first.
    const auto failed = [&app] {
        std::optional<std::string> error = app.takeLoadError();
        if (error) std::cerr << *error << "\n";
        return error.has_value();
    };
    std::string error;
    if (!startAt(app, start_, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    const long frames = frames_ > 0 ? frames_ : 3600;
    for (long frame = 1; frame < frames && !app.isQuitRequested(); ++frame) {
        app.runFrame();
        if (failed()) return 2;
    }
    return app.quit() ? 0 : 1;
}

int PlayCommand::playWindowed(App& app) const {
#ifdef DIGSITE_HAS_FRONTEND
    FrontendOptions options;
    const std::filesystem::path settingsFile = defaultSettingsPath();
    SettingsLoad settings = loadSettings(settingsFile);
    if (settings.warning) {
        app.engine().log().warning(*settings.warning);
    } else {
        std::error_code ec;
        // A template for the player to edit; a damaged file is left for them to mend.
        if (!std::filesystem::exists(settingsFile, ec))
            saveSettings(settingsFile, settings.settings);
    }
    options.settings = settings.settings;
    // What the player changes in the game is saved at once, but never over a damaged file
    // (theirs to mend) nor from a screenshot run, whose size is not the player's.
    if (!settings.warning && screenshot_.empty()) options.settingsPath = settingsFile;
    if (windowed_) options.settings.fullscreen = false;
    if (fullscreen_) options.settings.fullscreen = true;
    // A screenshot is taken of the reference size, whatever the player's settings say,
    // unless fullscreen is asked for on the command line: then it shows the whole display.
    if (!screenshot_.empty() && !fullscreen_) {
        options.settings.fullscreen = false;
        options.settings.width = 1280;
        options.settings.height = 720;
    }
    options.contentDir = app.options().contentDir;
    options.services = app.options().services;
    try {
        Frontend frontend(app, std::move(options));
        std::string error;
        if (!startAt(app, start_, error)) {
            std::cerr << error << "\n";
            return 2;
        }
        bool saved = true;
        if (frames_ > 0) {
            // A counted run steps at 1/60 s, as a headless one does, so it is repeatable;
            // a screenshot is of its last frame.
            for (long frame = 1; frame < frames_; ++frame) {
                if (frame + 1 == frames_ && !screenshot_.empty()) frontend.captureNextFrame();
                if (!frontend.frame(1.0f / 60.0f)) break;
            }
            if (!screenshot_.empty()) {
                try {
                    savePng(frontend.capturedFrame(), screenshot_);
                } catch (const std::exception& e) {
                    std::cerr << e.what() << "\n";
                    saved = false;
                }
            }
        } else if (!screenshot_.empty()) {
            saved = frontend.run(std::filesystem::path(screenshot_), afterSeconds_);
        } else {
            frontend.run();
        }
        if (frontend.loadError()) {
            std::cerr << *frontend.loadError() << "\n";
            return 2;
        }
        return app.quit() && saved ? 0 : 1;
    } catch (const DisplayError& e) {
        std::cerr << "digsite play: " << e.what()
                  << "\nTo play without a window, run: digsite play --headless\n";
        return 3;
    }
#else
    (void)app;
    return 3;
#endif
}

}  // namespace digsite
