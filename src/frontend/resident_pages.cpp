#include "frontend/resident_pages.h"

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>

#include <cstdio>
#include <fstream>
#include <string>
#endif

namespace digsite {

#if defined(__linux__)

void releaseStartupPages() {
    malloc_trim(0);
    std::ifstream in("/proc/self/smaps");
    std::string line;
    unsigned long start = 0, end = 0;
    bool clean = false;  // a private, read-only mapping of a file
    while (std::getline(in, line)) {
        // A mapping's header: "START-END PERMS OFFSET DEV INODE [PATH]"; its fields follow as
        // "Name: value kB" lines, "Anonymous" among them.
        if (line.rfind("Anonymous:", 0) == 0) {
            // A page written (relocations, copy-on-write) is anonymous and must stay: only a
            // mapping with none is dropped.
            if (clean && std::stoul(line.substr(10)) == 0) {
                void* at = reinterpret_cast<void*>(start);
                madvise(at, end - start, MADV_RANDOM);
                madvise(at, end - start, MADV_DONTNEED);
            }
            clean = false;
            continue;
        }
        const std::size_t colon = line.find(':'), space = line.find(' ');
        if (space == std::string::npos || colon < space) continue;  // a field line
        unsigned long a = 0, b = 0;
        char perms[5] = {};
        char path[2] = {};
        const int read =
            std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %*s %1s", &a, &b, perms, path);
        start = a;
        end = b;
        clean = read == 4 && path[0] == '/' && perms[1] == '-' && perms[3] == 'p';
    }
}

#else

void releaseStartupPages() {}

#endif

}  // namespace digsite
