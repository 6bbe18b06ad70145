#pragma once
// What the window knows of one run of the game, and all it may know: the engine to drive,
// the reason a scene did not load, and whether the game asked to quit. The app (App)
// implements it; the window (src/frontend/) depends on this header, not on src/app/, so it
// drives any run of the game without reaching into how the run is built.

#include <optional>
#include <string>

namespace digsite {

class Engine;

class GameSession {
public:
    // Only while the run lasts.
    virtual Engine& engine() = 0;
    // The reason the last failed scene load gave (a script's LoadScene included), once.
    virtual std::optional<std::string> takeLoadError() = 0;
    // Whether the game asked to quit (the app service's quit) since this run started.
    virtual bool isQuitRequested() const = 0;

protected:
    ~GameSession() = default;
};

}  // namespace digsite
