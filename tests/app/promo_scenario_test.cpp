// The scenario runner against a feed: a run's promotions fetch it through the client headless
// runs use, from a server this test starts on 127.0.0.1 and from local files, and show its
// thumbnail through an Image (the interstitial, the banner) and a RawImage (the icon).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/scenario_runner.h"
#include "backends/image_decoder.h"
#include "platform/loopback_http_server.h"
#include "platform/ui/picture_widget.h"

namespace digsite::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = DIGSITE_PROMO_CONTENT;
const fs::path kFeeds = DIGSITE_PROMO_FIXTURES;
const fs::path kPictures = DIGSITE_IMAGE_FIXTURES;

// The thumbnails the run ends with: path -> "WxH", or "none".
using Shown = std::map<std::string, std::string>;
const char* const kThumbs[] = {"PromoCanvas/Interstitial/Thumb", "Corner/Banner/Thumb",
                               "Corner/Icon/Thumb"};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PromoScenario : public ::testing::Test {
protected:
    fs::path dir = fs::path(::testing::TempDir()) / "promo_scenario" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // Runs `text` (FEED and THUMB replaced) over the promotion fixture content.
    int run(std::string text, const std::string& feed, const std::string& thumb) {
        text = replaceAll(replaceAll(std::move(text), "FEED", feed), "THUMB", thumb);
        const fs::path file = dir / "promo.scenario";
        std::ofstream(file) << text;
        RunnerOptions options;
        options.app.contentDir = kContent;
        options.app.beforeTearDown = [this](Engine& engine) {
            for (const char* path : kThumbs) {
                GameObject* object = engine.findPath(path);
                auto* widget = object ? object->getComponent<PictureWidget>() : nullptr;
                shown[path] = widget && widget->picture
                                  ? std::to_string(widget->picture->width) + "x" +
                                        std::to_string(widget->picture->height)
                                  : "none";
            }
        };
        std::ostringstream o, e;
        const int status = runScenarioFiles({file.string()}, options, o, e);
        out = o.str();
        err = e.str();
        return status;
    }

    std::string out, err;
    Shown shown;
};

// What a level designer writes to check a feed: its first game arrives in all three
// promotions, the banner and icon show themselves, the interstitial when asked.
constexpr const char* kShowsTheFirstGame = R"(feed FEED
scene Promo
expect call "http.get FEED" 3
expect call "http.get THUMB" 3
expect text Corner/Banner/Label "Game one"
expect text Corner/Icon/Label "Game one"
expect field Corner/Banner CanvasGroup alpha 1
expect field Corner/Icon CanvasGroup alpha 1
expect text PromoCanvas/Interstitial/Title "Game one"
expect field PromoCanvas/Interstitial CanvasGroup alpha 0
expect enabled PromoCanvas Canvas false
call PromoCanvas/Interstitial CrossPromo showZevkoAds
expect enabled PromoCanvas Canvas true
expect field PromoCanvas/Interstitial CanvasGroup alpha 1
expect no-log "no ads available"
)";

const Shown kAllShown = {{"PromoCanvas/Interstitial/Thumb", "4x3"},
                         {"Corner/Banner/Thumb", "4x3"},
                         {"Corner/Icon/Thumb", "4x3"}};

TEST_F(PromoScenario, AFeedFromALoopbackServerShowsItsThumbnailInImageAndRawImage) {
    LoopbackHttpServer server;
    server.serveFile("/feed.xml", kFeeds / "rotation.xml");
    server.serveFile("/thumb1.png", kPictures / "thumb.png");
    EXPECT_EQ(run(kShowsTheFirstGame, server.url("/feed.xml"), server.url("/thumb1.png")), 0)
        << out << err;
    EXPECT_TRUE(out.ends_with("12 passed, 0 failed\n")) << out;
    EXPECT_EQ(shown, kAllShown);
    // The requests reached the server, each promotion's feed before its thumbnail.
    EXPECT_EQ(server.requests(),
              (std::vector<std::string>{"/feed.xml", "/thumb1.png", "/feed.xml", "/thumb1.png",
                                        "/feed.xml", "/thumb1.png"}));
}

TEST_F(PromoScenario, TheSameFeedFromLocalFilesShowsTheSame) {
    const std::string base = "file://" + dir.string();
    fs::copy_file(kPictures / "thumb.png", dir / "thumb1.png");
    std::ofstream(dir / "feed.xml")
        << replaceAll(readFile(kFeeds / "rotation.xml"), "{server}", base);
    EXPECT_EQ(run(kShowsTheFirstGame, base + "/feed.xml", base + "/thumb1.png"), 0) << out << err;
    EXPECT_TRUE(out.ends_with("12 passed, 0 failed\n")) << out;
    EXPECT_EQ(shown, kAllShown);
}

// A server's error reaches the log as the real client words it, and keeps every promotion
// hidden.
TEST_F(PromoScenario, AServersErrorKeepsThePromotionsHidden) {
    LoopbackHttpServer server;
    server.route("/gone.xml", {LoopbackHttpServer::Route::Kind::Answer, 404, "gone"});
    const std::string failures = R"(feed FEED
scene Promo
expect log "Zevko Interstitial ERROR: HTTP status 404 for FEED"
expect log "Zevko icon ERROR: HTTP status 404 for FEED"
expect log "ICON ERROR: HTTP status 404 for FEED"
expect field Corner/Banner CanvasGroup alpha 0
expect field Corner/Icon CanvasGroup alpha 0
)";
    EXPECT_EQ(run(failures, server.url("/gone.xml"), ""), 0) << out << err;
    EXPECT_EQ(shown, (Shown{{"PromoCanvas/Interstitial/Thumb", "none"},
                            {"Corner/Banner/Thumb", "none"},
                            {"Corner/Icon/Thumb", "none"}}));
}

// Content may point a picture field at either widget, and at nothing else.
TEST_F(PromoScenario, APictureFieldRefusesAnObjectWithoutAnImageOrRawImage) {
    EXPECT_EQ(
        run("scene Promo\nset Corner/Banner PromoBanner promoImage Corner/Banner/Label\n", "", ""),
        2);
    EXPECT_NE(err.find("promo.scenario:2: "), std::string::npos) << err;
    EXPECT_NE(err.find("object \"Corner/Banner/Label\" has no Image or RawImage component"),
              std::string::npos)
        << err;
}

}  // namespace
}  // namespace digsite::testing
