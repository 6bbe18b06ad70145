#pragma once
// Where the game keeps the player's files, by the XDG base directory rules: progress and the
// advertising consent in the data folder, settings in the config folder, the log in the
// state folder, screenshots in the pictures folder.
//
// A base variable that is unset, empty or relative is ignored, as the rules require, and the
// folder under $HOME is used; with no HOME either, the working directory. One run may point
// the data and config folders elsewhere (`digsite play --data-dir/--config-dir`): the
// overrides are process-wide, so every reader of these paths, however deep, sees the same
// folder for the whole run.

#include <ctime>
#include <filesystem>
#include <optional>

namespace digsite {

struct UserDirs {
    std::filesystem::path data;    // $XDG_DATA_HOME/digsite, ~/.local/share/digsite
    std::filesystem::path config;  // $XDG_CONFIG_HOME/digsite, ~/.config/digsite
    std::filesystem::path state;   // $XDG_STATE_HOME/digsite, ~/.local/state/digsite
};

// The game's folders for this run (computed; nothing is created).
UserDirs userDirs();

// The folders that replace data and config for the rest of the process (nullopt: the XDG
// ones). Set once, from the command line, before anything reads them.
void overrideUserDirs(std::optional<std::filesystem::path> data,
                      std::optional<std::filesystem::path> config);

// The player's pictures folder: XDG_PICTURES_DIR from the environment, else from
// user-dirs.dirs in the XDG config home (its "$HOME/..." form expanded). Nullopt when neither
// names one, or when it names the home folder itself (the rules' way of saying "none").
std::optional<std::filesystem::path> picturesDir();

// Where F12 puts the player's screenshots: "Digsite" in the pictures folder, or "screenshots"
// in the data folder when there is no pictures folder.
std::filesystem::path screenshotsDir();

// A file in `dir` named after the local time `when` that does not exist yet:
// "digsite-2026-12-26-051502.png", then "-2", "-3" ... for more within the same second.
std::filesystem::path newScreenshotFile(const std::filesystem::path& dir, std::time_t when);

}  // namespace digsite
