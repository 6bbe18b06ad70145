/*
 * Remembers one yes-or-no consent in a small file that is replaced whole on each save. Saving
 * writes a temporary file, flushes it and renames it over the real one, so an interrupted save
 * leaves the old consent readable. Loading accepts only the exact bytes that saving produces and
 * turns anything else into "never set". The helpers report failure through a string, which the
 * save turns into its one warning line.
 */
#include "platform/services/consent_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/log/log.h"

namespace digsite {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kGranted = "digsite-ads-consent 1\ngranted\n";
constexpr std::string_view kDeclined = "digsite-ads-consent 1\ndeclined\n";

std::string lastError() {
    return std::strerror(errno);
}

// A write may take only part of the bytes: if 10 of the 30 in kGranted go out, the loop comes
// round with the other 20. A signal that interrupts the call before anything is written is
// retried; on any other error errno is left for the caller's message.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// On success `failure` stays empty.
void replaceFile(const fs::path& file, std::string_view bytes, std::string& failure) {
    std::error_code ec;
    // A bare file name has an empty parent path, which could be neither created nor opened below,
    // so the current directory stands in.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fs::create_directories(dir, ec);
    if (ec) {
        failure = "cannot create " + dir.string() + ": " + ec.message();
        return;
    }
    // The temporary file sits beside the target because rename cannot cross file systems.
    fs::path temporary = file;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = "cannot write " + temporary.string() + ": " + lastError();
        return;
    }
    // The flush comes before the rename; otherwise a power cut could leave the final name pointing
    // at missing data.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written) failure = "cannot write " + temporary.string() + ": " + lastError();
    ::close(fd);
    if (written && ::rename(temporary.c_str(), file.c_str()) != 0)
        failure = "cannot replace " + file.string() + ": " + lastError();
    if (!failure.empty()) {
        fs::remove(temporary, ec);
        return;
    }
    // The rename is durable only once the directory is.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace

std::optional<bool> FileConsentStore::load(Log& log) {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return std::nullopt;
    std::ifstream in(file_, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        log.warning("advertising consent file " + file_.string() +
                    " cannot be read; consent counts as never set");
        return std::nullopt;
    }
    // The whole text must match, so a file cut short by even its last newline counts as damaged.
    if (text == kGranted) return true;
    if (text == kDeclined) return false;
    log.warning("advertising consent file " + file_.string() +
                " is damaged; consent counts as never set until it is set again");
    return std::nullopt;
}

bool FileConsentStore::save(bool granted, Log& log) {
    std::string failure;
    replaceFile(file_, granted ? kGranted : kDeclined, failure);
    if (failure.empty()) return true;
    log.warning("advertising consent not remembered: " + failure);
    return false;
}

}  // namespace digsite
