// The player's settings file as it may be found on disk, read the lenient way start-up reads
// it; a file that reads must write back to one that reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace digsite;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Settings settings;
    try {
        std::vector<std::string> refused;
        settings = parseSettings(text, refused);
    } catch (const std::runtime_error&) {
        return 0;
    }
    // What was kept must survive a save: the game writes it back from its settings screen.
    const std::string written = formatSettings(settings);
    const Settings again = parseSettings(written);
    if (formatSettings(again) != written) std::abort();
    return 0;
}
