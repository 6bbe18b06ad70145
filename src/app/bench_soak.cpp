#include "app/bench_soak.h"

#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/scenario_runner.h"
#include "platform/content/scene_loader.h"

namespace digsite {

namespace {

// Resident memory now (not the peak: a leak shows as the floor rising round after round).
long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

}  // namespace

int runBenchSoak(const std::vector<std::string>& files, int rounds, std::ostream& out,
                 std::ostream& err) {
    RunnerOptions options;
    options.app.contentDir = builtinContentDir();
    long first = 0;
    long last = 0;
    for (int round = 1; round <= rounds; ++round) {
        const auto begun = std::chrono::steady_clock::now();
        std::ostringstream quiet;  // "N passed" lines: only a failure is worth showing
        if (runScenarioFiles(files, options, quiet, err) != 0) {
            err << quiet.str() << "round " << round << " failed\n";
            return 1;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        last = residentKib();
        if (round == 1) first = last;
        out << "round " << round << ": " << seconds << " s, rss " << last << " KiB" << std::endl;
    }
    out << "rss growth from round 1 to round " << rounds << ": " << (last - first) << " KiB\n";
    return 0;
}

}  // namespace digsite
