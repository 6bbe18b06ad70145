#pragma once
// `digsite bench soak`: plays scenario files (the levels' walkthroughs) round after round in
// one process and reports its resident memory after each round, so memory that grows with
// play time (a leak, a list that is never trimmed) shows as a rising line rather than hiding
// in a single run. Each round must pass: a round that fails is no measure of play.

#include <iosfwd>
#include <string>
#include <vector>

namespace digsite {

constexpr int kSoakDefaultRounds = 5;

// Runs every file `rounds` times (each in a fresh app, as `digsite run` does), printing
// "round R: S s, rss K KiB" after each round and the growth from the first round to the last
// at the end. Returns 0, or 1 when a round failed (its FAIL lines go to err).
int runBenchSoak(const std::vector<std::string>& files, int rounds, std::ostream& out,
                 std::ostream& err);

}  // namespace digsite
