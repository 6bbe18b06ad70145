#pragma once
// For tests of readers that must refuse a FIFO rather than open it: runs the reader on a
// thread, and when it is still blocked past a deadline, lets it go (a writer opens and closes
// each FIFO, which ends the reader's wait) and fails the test, so a regression shows as a
// failure instead of a test run that hangs until its timeout.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <vector>

namespace digsite::testing {

inline void makeFifo(const std::filesystem::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

inline void expectNoBlockOn(const std::vector<std::filesystem::path>& fifos,
                            const std::function<void()>& reader) {
    std::future<void> done = std::async(std::launch::async, reader);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return done.get();
    ADD_FAILURE() << "the reader blocked opening a FIFO";
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        for (const auto& fifo : fifos) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    done.get();
}

}  // namespace digsite::testing
