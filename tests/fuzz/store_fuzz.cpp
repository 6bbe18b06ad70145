// A store file as a damaged disk or another program may leave it: opened the way start-up
// opens it, from a real file beside a real backup. Whatever the bytes, the store opens; a
// file it took must survive a flush and a reopen unchanged.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/log.h"
#include "platform/store/key_value_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratch() {
    static const fs::path dir = [] {
        // In memory where there is a tmpfs: every flush syncs, and on a disk the syncs would be
        // the whole cost of a run.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("digsite-store-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace digsite;
    const fs::path dir = scratch() / "case";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path path = dir / "store.kv";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Log log;
    FileKeyValueStore store(path, log);
    const bool taken = log.lines().empty();
    // A damaged file is set aside: the store starts empty and says so once.
    if (!taken && log.lines().size() != 1) std::abort();
    store.setInt("fuzz", 1);
    if (!store.flush()) std::abort();
    Log again;
    FileKeyValueStore reopened(path, again);
    if (!again.lines().empty() || reopened.getInt("fuzz", 0) != 1) std::abort();
    return 0;
}
