/*
 * Checks which addresses are refused and how an accepted one reaches the external opener program.
 * The first test puts a table of addresses through urlRefusal, which answers with a reason or an
 * empty string. The fixture then replaces the real opener with a small shell script that records
 * its arguments in a temporary folder, so a test can read back what was started. Refusals and
 * failed starts are read from the log instead.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "backends/xdg_url_opener.h"
#include "platform/log/log.h"
#include "platform/services/url_policy.h"

namespace digsite::testing {
namespace {

namespace fs = std::filesystem;

TEST(UrlPolicy, OpensOnlyWebAndStoreAddresses) {
    struct Case {
        std::string url;
        std::string refusal;  // its start; empty when opened
    };
    // The scheme is matched without regard to case, and shell characters alone are no ground for
    // refusal, while blanks and line breaks are. The last row is too long because the prefix comes
    // on top of a path that already has the maximum length.
    const Case cases[] = {
        {"https://store.example/details?id=com.maker.one", ""},
        {"http://store.example/", ""},
        {"HTTPS://store.example/", ""},
        {"market://details?id=com.maker.one", ""},
        {"itms-apps://apps.example/app/id1", ""},
        {"itms-appss://apps.example/app/id1", ""},
        {"https://store.example/?q=$(id)&x=`id`;'\"|", ""},
        {"", "the address is empty"},
        {"file:///etc/passwd", "scheme \"file\" is not opened"},
        {"javascript:alert(1)", "scheme \"javascript\" is not opened"},
        {"intent://scan/#Intent;scheme=zxing;end", "scheme \"intent\" is not opened"},
        {"steam://run/1", "scheme \"steam\" is not opened"},
        {"--help", "the address has no scheme"},
        {"store.example/details", "the address has no scheme"},
        {"1http://x", "the address has no scheme"},
        {"https:store.example", "the address has no host"},
        {"https://", "the address has no host"},
        {"https:///etc/passwd", "the address has no host"},
        {"https://store.example/a b", "the address holds blanks or control characters"},
        {"https://store.example/\n--x", "the address holds blanks or control characters"},
        {"https://store.example/" + std::string(kMaxOpenedUrlLength, 'a'),
         "the address is longer than 2048 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string refusal = urlRefusal(c.url);
        // An accepted address must give an exactly empty answer; a refused one is compared by its
        // start, so the rest of the wording may change.
        if (c.refusal.empty())
            EXPECT_EQ(refusal, "");
        else
            EXPECT_TRUE(refusal.starts_with(c.refusal)) << refusal;
    }
}

class XdgUrlOpenerTest : public ::testing::Test {
protected:
    XdgUrlOpenerTest() {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X characters.
        char pattern[] = "/tmp/digsite-opener-XXXXXX";
        dir = mkdtemp(pattern);
        record = dir / "opened";
        // The stream writing the script is a temporary that closes at the end of its statement, so
        // the script is complete before it is run. Streaming a path puts it in double quotes,
        // which the shell line relies on.
        opener = dir / "opener";
        // Stands in for xdg-open: appends its argument count and each argument.
        std::ofstream(opener)
            << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } >> " << record
            << "\n";
        // A newly written file has no execute permission, and without it the script could not be
        // started.
        fs::permissions(opener, fs::perms::owner_all);
    }
    ~XdgUrlOpenerTest() override { fs::remove_all(dir); }

    // The opener runs detached: wait, bounded, until it has written `lines` lines.
    std::vector<std::string> recorded(std::size_t lines) {
        std::vector<std::string> out;
        // At most 500 waits of 10 ms, about 5 s. On a timeout the lines found so far are returned,
        // so the caller's comparison fails and shows them.
        for (int i = 0; i < 500; ++i) {
            // Each pass reads the file from the top, so lines kept from the last pass would be
            // counted twice.
            out.clear();
            std::ifstream in(record);
            for (std::string line; std::getline(in, line);) out.push_back(line);
            if (out.size() >= lines) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return out;
    }

    fs::path dir, record, opener;
    Log log;
};

TEST_F(XdgUrlOpenerTest, StartsTheOpenerWithTheAddressAsItsOnlyArgumentAndNoShell) {
    XdgUrlOpener urls(log, opener.string());
    // Refused first: if it started anything, its record would come before the one below.
    urls.open("file:///etc/passwd");
    // A shell would expand this and create a file called pwned. ${IFS} takes the place of a blank,
    // which the address check would refuse.
    const std::string tricky = "https://store.example/?q=$(touch${IFS}pwned)&x=`id`;rm'\"|";
    urls.open(tricky);
    // Two lines are the argument count and the one argument. This wait has to come before the
    // checks for pwned, which would prove nothing while the opener had yet to run.
    EXPECT_EQ(recorded(2), (std::vector<std::string>{"1", tricky}));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "WARNING not opening \"file:///etc/passwd\": scheme \"file\" is not "
                               "opened: only http, https, market, itms-apps and itms-appss are"}));
}

TEST_F(XdgUrlOpenerTest, AMissingOpenerIsAWarning) {
    XdgUrlOpener missing(log, (dir / "no-such-opener").string());
    missing.open("https://store.example/");
    // A bare name instead of a path: this failure has to end in a warning as well.
    XdgUrlOpener unnamed(log, "digsite-no-such-opener-program");
    unnamed.open("https://store.example/");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(
        log.lines()[0].starts_with("WARNING cannot open \"https://store.example/\": no program"))
        << log.lines()[0];
    EXPECT_FALSE(fs::exists(record));
}

}  // namespace
}  // namespace digsite::testing
