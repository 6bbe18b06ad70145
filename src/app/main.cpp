// The command line: play the game, run scenarios, check content, measure the engine.

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App app{"Digsite: drive construction machines through the levels of a small town"};
    app.require_subcommand(0, 1);
    CLI::App* play = app.add_subcommand("play", "start the game");
    (void)play;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return 0;
}
