/*
 * Defines the run and play subcommands. Each constructor adds its options to the parser and binds
 * them to the object's fields, which parsing then fills; afterwards parsed() tells whether the
 * subcommand was chosen and execute() turns the fields into options and does the work. The order
 * is therefore construct, parse, execute, and the objects must stay in place from construction
 * until parsing is over, because the parser refers to their fields.
 */
#include "app/run_command.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/app.h"
#include "app/scenario_runner.h"
#include "platform/store/key_value_store.h"

namespace digsite {

namespace {

// An empty string stands for an option that was not given.
std::filesystem::path contentOrDefault(const std::string& dir) {
    return dir.empty() ? builtinContentDir() : std::filesystem::path(dir);
}

}  // namespace

RunCommand::RunCommand(CLI::App& parser)
    : command_(parser.add_subcommand("run",
                                     "play scenario files headless and check their expectations")) {
    command_->add_option("FILE", files_, "scenario files")->required();
    command_->add_option("--content", contentDir_,
                         "content folder (default: the built-in content)");
    command_->add_option("--store", storeFile_,
                         "key-value store file (default: a fresh empty one per file)");
    command_->add_option("--dt", frameSeconds_, "real frame time in seconds (default 1/60)")
        ->check(CLI::Range(1e-6, 10.0));
    command_->add_flag("--verbose", verbose_, "echo every command, log line and service call");
}

bool RunCommand::parsed() const {
    return command_->parsed();
}

int RunCommand::execute() const {
    RunnerOptions options;
    options.app.contentDir = contentOrDefault(contentDir_);
    // Left unset without --store, which gives each file its own empty store.
    if (!storeFile_.empty()) options.app.storePath = storeFile_;
    options.app.frameSeconds = static_cast<float>(frameSeconds_);
    options.verbose = verbose_;
    return runScenarioFiles(files_, options, std::cout, std::cerr);
}

PlayCommand::PlayCommand(CLI::App& parser)
    : command_(parser.add_subcommand("play", "start the game (headless for now)")) {
    command_->add_option("--content", contentDir_,
                         "content folder (default: the built-in content)");
    command_->add_option("--store", storeFile_,
                         "key-value store file (default: the user's data folder)");
    command_->add_option("--dt", frameSeconds_, "real frame time in seconds (default 1/60)")
        ->check(CLI::Range(1e-6, 10.0));
    command_->add_option("--frames", frames_, "stop after this many frames (default 3600)")
        ->check(CLI::PositiveNumber);
}

bool PlayCommand::parsed() const {
    return command_->parsed();
}

// Returns 2 when content fails to load, 1 when quit() reports failure, else 0.
int PlayCommand::execute() const {
    AppOptions options;
    options.contentDir = contentOrDefault(contentDir_);
    // Set in both cases, so the dereference below has a value; --store saves/my.kv makes "saves"
    // the data folder.
    options.storePath =
        storeFile_.empty() ? FileKeyValueStore::defaultPath() : std::filesystem::path(storeFile_);
    // The device data folder: the advertising consent is kept beside the store.
    options.services.dataDir = options.storePath->parent_path();
    options.frameSeconds = static_cast<float>(frameSeconds_);
    // Headless, the log is all the player sees.
    options.configure = [](Engine& engine) {
        engine.log().setSink([](const std::string& line) { std::cout << line << "\n"; });
    };
    try {
        App app(std::move(options));
        // The game never goes on from a scene that failed to load: stop on the first.
        const auto failed = [&app] {
            std::optional<std::string> error = app.takeLoadError();
            if (error) std::cerr << *error << "\n";
            return error.has_value();
        };
        // failed() is called here only to print the error; the status is 2 whatever it returns.
        if (!app.start()) {
            failed();
            return 2;
        }
        // Counting starts at 1, so --frames 3 calls runFrame() twice after start(), fewer if a
        // quit is requested.
        for (long frame = 1; frame < frames_ && !app.isQuitRequested(); ++frame) {
            app.runFrame();
            // Asked after each frame, since a scene may also be loaded during play.
            if (failed()) return 2;
        }
        // Both ways out of the loop, the frame limit and a requested quit, end here.
        return app.quit() ? 0 : 1;
    } catch (const ContentError& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
}

}  // namespace digsite
