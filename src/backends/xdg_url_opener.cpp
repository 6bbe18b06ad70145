/*
 * Checks an address, finds the opener program, then starts it through two forks and waits only for
 * the first child. Everything that allocates, meaning the address copy, the PATH search and argv,
 * is finished before the first fork, and the children only use what is ready. Each refusal or
 * failure seen in the parent ends in one warning, and nothing is thrown for it here.
 */
#include "backends/xdg_url_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/log/log.h"
#include "platform/services/url_policy.h"

extern char** environ;

namespace digsite {

namespace {

// The program's path, searched in PATH before forking: the child may only make
// async-signal-safe calls, and a PATH search allocates.
std::optional<std::string> findProgram(const std::string& program) {
    // A name containing a slash is taken as a path and tested as it stands, so PATH plays no part.
    if (program.find('/') != std::string::npos) {
        if (access(program.c_str(), X_OK) == 0) return program;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // One directory per turn: "/usr/bin::/opt" gives "/usr/bin", then "." for the empty entry,
    // then "/opt". The last entry has no colon, so substr takes the rest and the loop ends after
    // it.
    while (true) {
        const std::size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        dirs.remove_prefix(colon + 1);
    }
}

}  // namespace

void XdgUrlOpener::open(std::string_view url) {
    const std::string address(url);
    if (const std::string refusal = urlRefusal(address); !refusal.empty()) {
        log_.warning("not opening \"" + address + "\": " + refusal);
        return;
    }
    const std::optional<std::string> path = findProgram(program_);
    if (!path) {
        log_.warning("cannot open \"" + address + "\": no program " + program_ + " to open it");
        return;
    }
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // argv[0] stays the name as configured; the path found goes to execve separately. The casts
    // only satisfy the argv type.
    char* argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(address.c_str()),
                    nullptr};
    const pid_t child = fork();
    if (child < 0) {
        log_.warning("cannot open \"" + address + "\": " + std::strerror(errno));
        if (devNull >= 0) close(devNull);
        return;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here: the game has other threads.
        const pid_t opener = fork();
        if (opener == 0) {
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            // The game's sockets and files stay with the game.
            close_range(3, ~0U, 0);
            execve(path->c_str(), argv, environ);
            _exit(127);
        }
        // Leaving at once orphans the opener, so the system reaps it and the parent's wait below
        // is short.
        _exit(opener < 0 ? 1 : 0);
    }
    if (devNull >= 0) close(devNull);
    int status = 0;
    // A signal can interrupt the wait, and without the retry the first child would stay a zombie.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        log_.warning("cannot open \"" + address + "\": could not start " + *path);
}

}  // namespace digsite
