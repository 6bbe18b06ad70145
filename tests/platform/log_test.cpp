#include <gtest/gtest.h>

#include "platform/log/format.h"
#include "platform/log/log.h"

namespace digsite {
namespace {

TEST(Format, ShortestDecimalThatReadsBack) {
    const std::pair<float, const char*> cases[] = {
        {1.0f, "1"},   {0.5f, "0.5"},     {13.0f, "13"},   {-0.0f, "0"},
        {0.1f, "0.1"}, {-2.25f, "-2.25"}, {1.83f, "1.83"}, {3.5f, "3.5"},
    };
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
    EXPECT_EQ(log.lines()[2], "WARNING store damaged");
    EXPECT_EQ(log.lines()[3], "ERROR boom");
    log.clear();
    EXPECT_FALSE(log.contains("dig1 1"));
}

}  // namespace
}  // namespace digsite
