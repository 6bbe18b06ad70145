// The player's folders (XDG rules, the command line's overrides, the pictures folder) and the
// log file that rotates the runs before it away.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/log/log_file.h"
#include "platform/scoped_env.h"
#include "platform/store/user_dirs.h"

namespace digsite {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Owns a fresh temporary folder for one test and deletes it with its contents at the end of the
// scope.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "digsite-user-files-XXXXXX").string();
        // mkdtemp fills in the name inside pattern and returns a pointer to it; path_ takes its
        // own copy, so it outlives the local string.
        path_ = ::mkdtemp(pattern.data());
    }
    ~Scratch() {
        // The error code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(UserDirsTest, EachFolderFollowsItsVariableWithTheHomeFallback) {
    struct Case {
        const char* variable;
        const char* value;
        // A pointer to member, so one loop can check a different folder of UserDirs in each row.
        fs::path UserDirs::*folder;
        const char* expected;
    };
    // A relative value such as "config" and an empty one count as unset and lead to the fallback
    // under HOME. A trailing slash makes no difference to the result.
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/xdg/config", &UserDirs::config, "/xdg/config/digsite"},
        {"XDG_CONFIG_HOME", nullptr, &UserDirs::config, "/home/ann/.config/digsite"},
        {"XDG_CONFIG_HOME", "config", &UserDirs::config, "/home/ann/.config/digsite"},
        {"XDG_STATE_HOME", "/xdg/state/", &UserDirs::state, "/xdg/state/digsite"},
        {"XDG_STATE_HOME", "", &UserDirs::state, "/home/ann/.local/state/digsite"},
        {"XDG_DATA_HOME", "/xdg/data", &UserDirs::data, "/xdg/data/digsite"},
    };
    ScopedEnv home("HOME", "/home/ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + (c.value ? c.value : "(unset)"));
        ScopedEnv variable(c.variable, c.value);
        EXPECT_EQ((userDirs().*c.folder).lexically_normal(), fs::path(c.expected));
    }
}

TEST(UserDirsTest, OverridesReplaceDataAndConfigOnlyUntilCleared) {
    ScopedEnv home("HOME", "/home/ann");
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv state("XDG_STATE_HOME", nullptr);
    // The overrides outlive this call and are not tied to a scope, so the result is copied and
    // they are cleared at once; left in place, they would reach later tests in the same process.
    overrideUserDirs(fs::path("/tmp/run/data"), fs::path("/tmp/run/config"));
    const UserDirs overridden = userDirs();
    overrideUserDirs(std::nullopt, std::nullopt);
    EXPECT_EQ(overridden.data, fs::path("/tmp/run/data"));
    EXPECT_EQ(overridden.config, fs::path("/tmp/run/config"));
    // The override call has no argument for the state folder, so this one still follows HOME.
    EXPECT_EQ(overridden.state, fs::path("/home/ann/.local/state/digsite"));
    EXPECT_EQ(userDirs().data, fs::path("/home/ann/.local/share/digsite"));
}

TEST(UserDirsTest, PicturesFolderComesFromTheVariableOrUserDirsFile) {
    Scratch scratch;
    ScopedEnv home("HOME", "/home/ann");
    // user-dirs.dirs is looked up in the config folder, so this makes the test's own file the one
    // that is read.
    ScopedEnv config("XDG_CONFIG_HOME", scratch.path().c_str());
    struct Case {
        const char* environment;  // XDG_PICTURES_DIR
        const char* file;         // user-dirs.dirs, nullptr for none
        std::optional<fs::path> expected;
    };
    // The variable gives the folder directly. In the file, $HOME is expanded and comment lines and
    // leading blanks are skipped; a relative path or a missing entry gives no folder.
    const Case cases[] = {
        {"/media/shots", nullptr, fs::path("/media/shots")},
        {nullptr, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         fs::path("/home/ann/Bilder")},
        {nullptr, "# written by hand\n  XDG_PICTURES_DIR=\"/srv/pictures\"\n",
         fs::path("/srv/pictures")},
        // The home folder itself means "no pictures folder".
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
        {nullptr, "XDG_PICTURES_DIR=relative/pictures\n", std::nullopt},
        {nullptr, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : c.environment ? c.environment : "(nothing)");
        ScopedEnv pictures("XDG_PICTURES_DIR", c.environment);
        std::error_code ec;
        // Takes away the file of the row before; otherwise the last row, which has none, would
        // still find the music entry.
        fs::remove(scratch.path() / "user-dirs.dirs", ec);
        if (c.file) std::ofstream(scratch.path() / "user-dirs.dirs") << c.file;
        EXPECT_EQ(picturesDir(), c.expected);
    }
}

TEST(UserDirsTest, ScreenshotsGoToPicturesOrElseTheDataFolder) {
    ScopedEnv home("HOME", "/home/ann");
    // With no user-dirs.dirs to be found there, unsetting the variable further down really leaves
    // no pictures folder and the data folder is used.
    ScopedEnv config("XDG_CONFIG_HOME", "/nonexistent/config");
    ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
    {
        ScopedEnv pictures("XDG_PICTURES_DIR", "/home/ann/Pictures");
        EXPECT_EQ(screenshotsDir(), fs::path("/home/ann/Pictures/Digsite"));
    }
    ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(screenshotsDir(), fs::path("/xdg/data/digsite/screenshots"));
}

TEST(UserDirsTest, ScreenshotFilesAreNamedByTimeAndNeverReplaced) {
    Scratch scratch;
    // The expected name holds the hour in UTC. Without a fixed zone, a name built from local time
    // would differ from machine to machine; tzset makes the C library take up the new value.
    ScopedEnv zone("TZ", "UTC");
    ::tzset();
    const std::time_t when = 1798261502;  // 2026-12-26 05:05:02 UTC
    const fs::path first = newScreenshotFile(scratch.path(), when);
    EXPECT_EQ(first, scratch.path() / "digsite-2026-12-26-050502.png");
    // Puts a file under the first name, so a second shot in the same second has to move on to -2,
    // and the third to -3.
    std::ofstream(first) << "taken";
    const fs::path second = newScreenshotFile(scratch.path(), when);
    EXPECT_EQ(second, scratch.path() / "digsite-2026-12-26-050502-2.png");
    std::ofstream(second) << "taken";
    EXPECT_EQ(newScreenshotFile(scratch.path(), when).filename(),
              "digsite-2026-12-26-050502-3.png");
}

TEST(LogFileTest, KeepsTheLastRunsAndDeletesOlderOnes) {
    Scratch scratch;
    const fs::path log = scratch.path() / "state" / "digsite.log";
    // Each pass opens the log anew, as a new run of the program would, and closes it at the end of
    // the pass. The state folder does not exist beforehand, so the first pass also has to create
    // it.
    for (int run = 1; run <= 5; ++run) {
        LogFile file(log, "digsite test", 3);
        ASSERT_TRUE(file.isOpen()) << file.error();
        file.write("run " + std::to_string(run));
    }
    // Dropping the final newline lets rfind find the one before the last line. The time stamp is
    // then skipped by length: the pattern is only measured, 13 characters, not matched.
    const auto lastLine = [](const fs::path& path) {
        std::string text = readText(path);
        text.pop_back();
        return text.substr(text.rfind('\n') + 1 + std::string("HH:MM:SS.mmm ").size());
    };
    EXPECT_EQ(lastLine(log), "run 5");
    EXPECT_EQ(lastLine(scratch.path() / "state" / "digsite.log.1"), "run 4");
    EXPECT_EQ(lastLine(scratch.path() / "state" / "digsite.log.2"), "run 3");
    // The limit of 3 counts the current log too: runs 5, 4 and 3 stay, and no file gets the number
    // 3.
    EXPECT_FALSE(fs::exists(scratch.path() / "state" / "digsite.log.3"));
    // rfind with position 0 tries the start of the text alone, so this checks that the file begins
    // with the title line.
    EXPECT_EQ(readText(log).rfind("digsite test, started ", 0), 0u);
}

TEST(LogFileTest, StopsWithOneLineAtTheSizeCap) {
    Scratch scratch;
    const fs::path log = scratch.path() / "digsite.log";
    {
        LogFile file(log, "digsite test", 2, 400);
        // Each text is 34 characters before its time stamp, so 100 of them far exceed the cap of
        // 400 bytes.
        for (int i = 0; i < 100; ++i) file.write("a line a script writes every frame");
        EXPECT_FALSE(file.isOpen());
    }
    const std::string text = readText(log);
    // The extra 200 bytes leave room for the closing line, which may go past the cap.
    EXPECT_LE(text.size(), 400u + 200u);
    EXPECT_NE(text.find("the log reached its size limit"), std::string::npos);
    // The first and the last match are the same place, so the notice was written once although
    // writes went on after it.
    EXPECT_EQ(text.find("size limit"), text.rfind("size limit"));
}

TEST(LogFileTest, AFolderThatCannotBeMadeLeavesItClosedWithTheReason) {
    Scratch scratch;
    // A plain file stands where the log's folder would have to be, so creating the folder fails.
    std::ofstream(scratch.path() / "file") << "not a folder";
    LogFile file(scratch.path() / "file" / "digsite.log", "digsite test");
    EXPECT_FALSE(file.isOpen());
    EXPECT_NE(file.error().find((scratch.path() / "file").string()), std::string::npos);
    // Writing to a log that never opened must do nothing; the test passes by getting past this
    // call.
    file.write("goes nowhere");
}

}  // namespace
}  // namespace digsite
