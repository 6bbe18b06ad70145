// The command line: play the game, run scenarios, check content, measure the engine.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/bench_frame.h"
#include "app/bench_soak.h"
#include "app/check_command.h"
#include "app/command_line.h"
#include "core/build_settings.h"
#include "main/run_command.h"
#include "platform/content/scene_loader.h"
#ifdef DIGSITE_HAS_FRONTEND
#include "frontend/text_fit.h"
#include "level/script_texts.h"
#include "main/bench_window.h"
#include "platform/scene/game_object.h"
#endif

// Registers every subcommand and option first, parses once, then runs the one subcommand that was
// given and returns its result as the exit status. The parser writes into the locals and command
// objects declared here, so each must stay in place until the dispatch below has read it.
int main(int argc, char** argv) {
    CLI::App app{"Digsite: drive construction machines through the levels of a small town",
                 "digsite"};
    // Zero subcommands is allowed because a bare `digsite` falls through to the last return and
    // plays; two in one call are refused.
    app.require_subcommand(0, 1);
    app.set_version_flag("-V,--version", "digsite " + std::string(digsite::build::kVersion));
    // The constructors add the `play` and `run` subcommands and bind options to these objects' own
    // members, so neither may be moved or copied before parsing.
    digsite::PlayCommand play(app);
    digsite::RunCommand run(app);
    CLI::App* check =
        app.add_subcommand("check", "load every scene and prefab, report every error");
    std::string checkDir = digsite::builtinContentDir().string();
    // The option is kept so that its count can later tell a folder that was typed from the
    // default, even when both are the same path.
    CLI::Option* checkDirOption =
        check->add_option("DIR", checkDir, "the content folder (default: the line-up's, built in)");
    std::string checkLineUp = "a";
    digsite::addLineUpOption(*check, checkLineUp);
    CLI::App* bench = app.add_subcommand("bench", "measure the engine");
    // `digsite bench` alone is a parse error, which is why the dispatch tests only the benches
    // under it and never `bench` itself.
    bench->require_subcommand(1);
    CLI::App* benchFrame = bench->add_subcommand("frame", "run the frame workloads");
    std::string benchWorkloads(digsite::kBenchDefaultWorkloads);
    int benchFrames = digsite::kBenchDefaultFrames;
    benchFrame->add_option("WORKLOAD", benchWorkloads, "idle, all or a comma list of w1 .. w5")
        ->capture_default_str();
    benchFrame->add_option("FRAMES", benchFrames, "timed frames")
        ->check(digsite::wholeNumberIn(1, 1 << 30))
        ->capture_default_str();
    CLI::App* benchSoak = bench->add_subcommand(
        "soak", "play scenario files round after round; resident memory after each round");
    std::vector<std::string> soakFiles;
    // Paths are checked while parsing, so a missing scenario file ends the command before the
    // first round.
    benchSoak->add_option("FILE", soakFiles, "scenario files (the levels' walkthroughs)")
        ->required()
        ->check(CLI::ExistingFile);
    int soakRounds = digsite::kSoakDefaultRounds;
    benchSoak->add_option("--rounds", soakRounds, "rounds over every file")
        ->check(digsite::wholeNumberIn(1, 1 << 20))
        ->capture_default_str();
#ifdef DIGSITE_HAS_FRONTEND
    CLI::App* benchWindow =
        bench->add_subcommand("window", "frame times of the test yard in a 1280 x 720 window");
    int windowFrames = digsite::kBenchWindowDefaultFrames;
    benchWindow->add_option("FRAMES", windowFrames, "timed frames")
        ->check(digsite::wholeNumberIn(1, 1 << 20))
        ->capture_default_str();
    std::string windowLevel = "yard";
    benchWindow->add_option("--level", windowLevel, "a level 1 .. N of the game, yard, or all")
        ->capture_default_str();
    std::string windowLineUp = "a";
    digsite::addLineUpOption(*benchWindow, windowLineUp);
    std::string windowQuality = "auto";
    // The parser refuses words outside this list, so parseQuality sees one of these four.
    benchWindow
        ->add_option("--quality", windowQuality,
                     "auto (as the game chooses for this renderer), low, medium or high")
        ->check(CLI::IsMember({"auto", "low", "medium", "high"}))
        ->capture_default_str();
#endif
    try {
        // CLI11 also throws for --help and --version, so those take the catch path too, and
        // parseFailure supplies their exit status.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return digsite::parseFailure(app, e);
    }
    if (benchFrame->parsed()) return digsite::runBenchFrame(benchWorkloads, benchFrames);
    if (benchSoak->parsed())
        return digsite::runBenchSoak(soakFiles, soakRounds, std::cout, std::cerr);
#ifdef DIGSITE_HAS_FRONTEND
    if (benchWindow->parsed()) {
        const std::filesystem::path content = digsite::lineUpPaths(windowLineUp).contentDir;
        // "all" names no single level, so it skips the check. Otherwise the empty scene in the
        // start point means the game scene, and a level outside its list ends here as a usage
        // error before a window opens.
        if (windowLevel != "all") {
            const std::string error = digsite::startLevelError({"", windowLevel}, content);
            if (!error.empty()) return digsite::usageError("digsite bench window", error);
        }
        return digsite::runBenchWindow(windowFrames, windowLevel,
                                       digsite::parseQuality(windowQuality), content);
    }
#endif
    // With `check DIR --lineup b` the typed DIR is checked; with `check --lineup b` the count is 0
    // and line-up b's folder replaces the default.
    if (check->parsed()) {
        // A folder given wins over the line-up's.
        if (checkDirOption->count() == 0)
            checkDir = digsite::lineUpPaths(checkLineUp).contentDir.string();
#ifdef DIGSITE_HAS_FRONTEND
        // The callback below holds this checker by reference, so it has to outlive the runCheck
        // call.
        digsite::TextFitChecker texts;
        // Without a way to measure texts the content is still checked: the callback is empty and
        // the reason is passed along instead.
        if (!texts.unavailable().empty())
            return digsite::runCheck(checkDir, {}, "texts not measured: " + texts.unavailable());
        return digsite::runCheck(
            checkDir, [&](const std::vector<digsite::GameObject*>& roots,
                          const std::filesystem::path& file, std::vector<std::string>& warnings) {
                texts.check(roots, scriptTexts(roots), file, warnings);
            });
#else
        return digsite::runCheck(checkDir, {},
                                 "texts not measured: built without the window (DIGSITE_FRONTEND)");
#endif
    }
    if (play.parsed()) return play.execute();
    if (run.parsed()) return run.execute();
    // `digsite` alone opens the game.
    return play.execute();
}
