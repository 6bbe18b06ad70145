/*
 * Checks the text forms of numbers and flags, and which lines a Log and a CallJournal keep. The
 * last test feeds both the same number of entries under several limits and compares them after
 * every write, so a trim at the wrong moment shows at once.
 */
#include <gtest/gtest.h>

#include "platform/log/format.h"
#include "platform/log/log.h"
#include "platform/services/call_journal.h"

namespace digsite {
namespace {

TEST(Format, ShortestDecimalThatReadsBack) {
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1"},   {0.5f, "0.5"},     {13.0f, "13"},   {-0.0f, "0"},
        {0.1f, "0.1"}, {-2.25f, "-2.25"}, {1.83f, "1.83"}, {3.5f, "3.5"},
    };
    // The float's own precision must decide the digits: 0.1f widened to double would read back
    // only from 0.10000000149011612. Negative zero loses its sign.
    for (auto [value, text] : cases) EXPECT_EQ(formatNumber(value), text);
    EXPECT_EQ(formatNumber(0.1), "0.1");
    EXPECT_EQ(formatNumber(-0.0), "0");
    EXPECT_EQ(formatFlag(true), "True");
    EXPECT_EQ(formatFlag(false), "False");
}

TEST(Log, KeepsLinesAndCountsThem) {
    Log log;
    log.info("dig1 1");
    log.info("dig1 1");
    log.warning("store damaged");
    log.error("boom");
    EXPECT_EQ(log.count("dig1 1"), 2);
    // Info lines are stored bare, while warnings and errors get their level in front.
    EXPECT_EQ(log.lines()[2], "WARNING store damaged");
    EXPECT_EQ(log.lines()[3], "ERROR boom");
    log.clear();
    EXPECT_FALSE(log.contains("dig1 1"));
}

// A bounded log and journal (a window's) keep the most recent lines, never fewer than the
// limit, never more than twice it, and count every line; unbounded (headless) they keep all.
TEST(Log, ABoundedLogAndJournalKeepTheRecentLinesAndCountAll) {
    // Limit 0 means unbounded; 1 is the smallest real bound, and 100 leaves room for many writes
    // before the first trim.
    for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        Log log;
        CallJournal journal;
        log.setLimit(limit);
        journal.setLimit(limit);
        for (int i = 1; i <= 1000; ++i) {
            log.info("line " + std::to_string(i));
            journal.record("call " + std::to_string(i));
            const std::size_t kept = log.lines().size();
            ASSERT_EQ(journal.calls().size(), kept);
            if (limit > 0) {
                // Until the limit is reached nothing may be dropped, so the lower bound is the
                // smaller of limit and i.
                ASSERT_GE(kept, std::min<std::size_t>(limit, i));
                ASSERT_LE(kept, 2 * limit);
            } else {
                ASSERT_EQ(kept, static_cast<std::size_t>(i));
            }
            ASSERT_EQ(log.lines().back(), "line " + std::to_string(i));
            // The kept entries must be an unbroken run ending at i: with i = 5 and 3 kept, the
            // first is call 3.
            ASSERT_EQ(journal.calls().front(), "call " + std::to_string(i - kept + 1));
        }
        EXPECT_EQ(log.written(), 1000u);
        EXPECT_EQ(journal.recorded(), 1000u);
    }
}

}  // namespace
}  // namespace digsite
