// The three promotions against a real HTTP server on loopback: feeds and thumbnails come
// from fixtures, downloads go through the libcurl client in its headless delivery.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "backends/curl_http_client.h"
#include "backends/image_decoder.h"
#include "core/game_fixture.h"
#include "game/script_types.h"
#include "platform/content/type_registry.h"
#include "platform/loopback_http_server.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "promo/CrossPromo.h"
#include "promo/PromoBanner.h"
#include "promo/PromoIcon.h"

namespace digsite::testing {
namespace {

using Route = LoopbackHttpServer::Route;
using Kind = Route::Kind;
namespace fs = std::filesystem;

const fs::path kFeeds = DIGSITE_PROMO_FIXTURES;
const fs::path kPictures = DIGSITE_IMAGE_FIXTURES;

// Each test gets its own server and a "Promo" scene holding all three promotions. Loading that
// scene builds new objects, while the rotation counters are static and carry over from one scene
// start to the next. That is why a test can step through the games by calling startScene()
// repeatedly.
class Promotions : public GameFixture {
protected:
    Promotions() {
        gameTypes();  // registers the static resets that resetStaticState() runs
        // The short timeout and the small body limit are part of what the failure tests check: 400
        // ms and 65536 bytes appear in the expected error texts, so changing either here means
        // changing them there too.
        HttpSettings http;
        http.delivery = HttpSettings::Delivery::Headless;
        http.totalTimeoutMs = 400;
        http.maxBodyBytes = 64 * 1024;
        engine.services().http =
            std::make_unique<CurlHttpClient>(engine, *engine.services().clock, http);
        // All five addresses serve the same picture, so tests tell the thumbnails apart by the
        // path requested or logged, not by the image that arrives.
        for (const char* thumb :
             {"/thumb1.png", "/thumb2.png", "/thumb3.png", "/dupA.png", "/dupB.png"})
            server.serveFile(thumb, kPictures / "thumb.png");
        feed("rotation.xml");
        // The scene is only registered here. build() runs when a test loads it, which leaves the
        // test time to change the feed or the override first.
        engine.scenes().add("Promo", [this](Engine& e) { build(e); });
    }
    // The override is set through a free function and not on the fixture, so it is cleared here as
    // well: a test that stops at a failed ASSERT must not pass its address on to the next one.
    ~Promotions() override { promo::setFeedOverride(""); }

    // Every address of a promotion at this server's feed: no test reaches past loopback.
    template <class P>
    void aim(P& promo) {
        promo.crossPromoXMLUrlAndroid = server.url("/feed.xml");
        promo.crossPromoXMLUrlIOS = server.url("/feed.xml");
        promo.crossPromoXMLUrlWeb = server.url("/feed.xml");
    }

    // What the next fetch of "/feed.xml" gets.
    void feed(const char* fixture) { server.serveFile("/feed.xml", kFeeds / fixture); }

    // The interstitial under its canvas, among other canvases, with its title and picture
    // left to be found by name; a banner and an icon. Each carries its panel opacity.
    void build(Engine& e) {
        // The tree grows under a detached root and is attached as the last step, after every
        // reference and feed address has been filled in.
        GameObject& root = e.createDetached("Promo");
        GameObject& canvas = e.createObject("PromoCanvas", &root);
        canvas.addComponent<Canvas>().sortingOrder = 0;
        GameObject& inter = e.createObject("Interstitial", &canvas);
        inter.addComponent<CanvasGroup>();
        e.createObject("_t8t_title", &inter).addComponent<Text>();
        e.createObject("_promo512", &inter).addComponent<RawImage>();
        aim(inter.addComponent<CrossPromo>());
        // The two orders are chosen for their sequence: Hud raises the interstitial to 6, and
        // Menu, listed later with only 2, must not pull it down again. Hidden's 50 would give 51
        // if inactive canvases counted.
        e.createObject("Hud", &root).addComponent<Canvas>().sortingOrder = 5;
        e.createObject("Menu", &root).addComponent<Canvas>().sortingOrder = 2;
        GameObject& hidden = e.createObject("Hidden", &root);
        hidden.addComponent<Canvas>().sortingOrder = 50;
        hidden.setActive(false);  // not listed: inactive objects are not in the scene's list

        // Either picture widget takes a thumbnail: the banner shows it through an Image, the
        // icon through a RawImage.
        auto corner = [&](const char* name, bool image) -> GameObject& {
            // The order of creation matters: the label becomes child 0 and the picture child 1,
            // and the wiring of banner and icon below relies on those indices.
            GameObject& o = e.createObject(name, &root);
            o.addComponent<CanvasGroup>();
            e.createObject("Label", &o).addComponent<Text>();
            GameObject& picture = e.createObject("Picture", &o);
            if (image)
                picture.addComponent<Image>();
            else
                picture.addComponent<RawImage>();
            return o;
        };
        GameObject& b = corner("Banner", true);
        auto& banner = b.addComponent<PromoBanner>();
        // Banner and icon get their widgets assigned here, unlike the interstitial, which has to
        // find its own by name.
        banner.bannerText = b.child(0)->getComponent<Text>();
        banner.promoImage = b.child(1)->getComponent<Image>();
        aim(banner);
        GameObject& i = corner("Icon", false);
        auto& icon = i.addComponent<PromoIcon>();
        icon.gameName = i.child(0)->getComponent<Text>();
        icon.promoImage = i.child(1)->getComponent<RawImage>();
        aim(icon);
        e.attach(root);
    }

    // A scene start: the scene loads and runs the frame of its Starts.
    void startScene() {
        // A failed ASSERT in a helper leaves only the helper: the frame is skipped, but the
        // calling test goes on with its next statement.
        ASSERT_TRUE(engine.scenes().loadNow("Promo"));
        frames(1);
    }

    // The object is looked up by path on each call because every load builds new ones. A reference
    // taken before startScene() should not be used after it.
    template <class T>
    T& component(const char* path) {
        GameObject* o = engine.findPath(path);
        EXPECT_TRUE(o) << path;
        return *o->getComponent<T>();
    }
    CrossPromo& cross() { return component<CrossPromo>("Promo/PromoCanvas/Interstitial"); }
    PromoBanner& banner() { return component<PromoBanner>("Promo/Banner"); }
    PromoIcon& icon() { return component<PromoIcon>("Promo/Icon"); }
    Canvas& promoCanvas() { return component<Canvas>("Promo/PromoCanvas"); }
    // Asking for the common PictureWidget type finds an Image as well as a RawImage, so one helper
    // serves the banner, the icon and the interstitial.
    PictureWidget& picture(const char* path) { return component<PictureWidget>(path); }
    // Reads the CanvasGroup on the component's own object, so it fits the three promotions, which
    // build() gives one each, but not their child widgets.
    float alpha(const Component& c) { return c.gameObject().getComponent<CanvasGroup>()->alpha; }
    // Reads a script field by its name through the type registry. A reference to an object or
    // component comes back as its scene path, which is how the interstitial's found title and
    // canvas are checked.
    Json field(const Component& c, const char* name) { return gameTypes().read(c, name); }
    // The game each promotion shows: the interstitial's title, the banner's and icon's labels.
    std::vector<std::string> shown() {
        return {component<Text>("Promo/PromoCanvas/Interstitial/_t8t_title").text,
                component<Text>("Promo/Banner/Label").text,
                component<Text>("Promo/Icon/Label").text};
    }
    // Same order as shown(): interstitial, banner, icon.
    std::vector<float> alphas() { return {alpha(cross()), alpha(banner()), alpha(icon())}; }
    // Counts exact matches over the whole test. Nothing clears the server's list between scene
    // starts, so expected numbers add up: 9 after one start becomes 18 after the second.
    int requests(const std::string& path) {
        int n = 0;
        for (const std::string& p : server.requests()) n += p == path;
        return n;
    }
    // Only lines that begin with "ERROR" count. A failed download is logged as, for example,
    // "Zevko icon ERROR: ...", which does not begin that way and so is not listed here.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const std::string& line : engine.log().lines())
            if (line.starts_with("ERROR")) out.push_back(line);
        return out;
    }

    // As a member it is constructed before the constructor's body runs, which already serves files
    // from it and asks for its addresses.
    LoopbackHttpServer server;
};

// The feed counts 3 games, so four starts take the counter through 1, 2, 3 and back to 1: it steps
// up while it is below the count and otherwise returns to 1.
TEST_F(Promotions, EachClassRotatesOneGamePerSceneStartAndWrapsAround) {
    for (const char* name : {"Game one", "Game two", "Game three", "Game one"}) {
        SCOPED_TRACE(name);
        startScene();
        EXPECT_EQ(shown(), (std::vector<std::string>{name, name, name}));
        // Banner and icon show themselves with the thumbnail; the interstitial waits to be
        // asked.
        EXPECT_EQ(alphas(), (std::vector<float>{0, 1, 1}));
    }
    // The counter holds the id of the game on show, counted from 1. The 0 it has after a reset
    // means that no game has been picked yet.
    EXPECT_EQ(field(cross(), "pickGame"), 1);
    EXPECT_EQ(field(banner(), "countAds"), 3);
    EXPECT_EQ(field(cross(), "network"), true);
    EXPECT_EQ(errors(), std::vector<std::string>{});
    for (const char* path : {"Promo/Banner/Picture", "Promo/Icon/Picture"}) {
        const auto& thumbnail = picture(path).picture;
        ASSERT_TRUE(thumbnail) << path;
        EXPECT_EQ(thumbnail->width, 4);
        EXPECT_EQ(thumbnail->height, 3);
    }
    // The interstitial downloads its thumbnail like the others, but the picture reaches the widget
    // only once showZevkoAds() is called.
    EXPECT_FALSE(picture("Promo/PromoCanvas/Interstitial/_promo512").picture);
    // Game one was on show at the first and the fourth start, and two classes write this line each
    // time: 2 x 2 = 4. The interstitial does not write it.
    EXPECT_EQ(logged("starting thumb setting : " + server.url("/thumb1.png")), 4)
        << "banner and icon, at two scene starts";
    // Three classes, one fetch each, four scene starts.
    EXPECT_EQ(requests("/feed.xml"), 12);

    // Each class has its own counter.
    cross().requestZevkoAds();
    // The extra request moved only the interstitial, from 1 to 2. Banner and icon stay on the game
    // of the last scene start.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Game two", "Game one", "Game one"}));

    // An app restart starts every counter from 0 again.
    resetStaticState();
    startScene();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Game one", "Game one", "Game one"}));
}

TEST_F(Promotions, AShrunkFeedSetsTheCounterBackToOne) {
    for (int i = 0; i < 3; ++i) startScene();
    // The counter now stands at the last game of the old feed, which is past the end of the
    // shorter one that follows.
    EXPECT_EQ(field(banner(), "pickGame"), 3);
    // Counts 5 and then 2: the last wins, and 3 is not below it.
    feed("shrunk.xml");
    startScene();
    // Had the first count of 5 been kept, the counter would have stepped from 3 to 4 instead of
    // returning to 1.
    EXPECT_EQ(field(banner(), "countAds"), 2);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Game one", "Game one", "Game one"}));
    startScene();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Game two", "Game two", "Game two"}));
}

// Game 1 of this feed is the running app itself. Each class logs the match and fetches again,
// which moves its counter on to 2; the skipped entry's thumbnail is never requested.
TEST_F(Promotions, AnEntryForThisAppIsSkippedForTheNextGame) {
    feed("own_game.xml");
    startScene();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Game two", "Game two", "Game two"}));
    EXPECT_EQ(field(icon(), "pickGame"), 2);
    EXPECT_EQ(logged("name matched intersitial"), 1);
    EXPECT_EQ(logged("zevko icon name matched"), 1);
    EXPECT_EQ(logged("ICON name matched"), 1);
    EXPECT_EQ(requests("/feed.xml"), 6) << "each class fetched again once";
    EXPECT_EQ(requests("/thumb1.png"), 0);
}

// A match with this app leads to another fetch, so a feed with nothing else would keep every class
// fetching without end. The limit is one pass: as many fetches as the feed counts games, here 3.
TEST_F(Promotions, AFeedOfOnlyThisAppStopsAfterOnePassOverTheRotation) {
    feed("all_own.xml");
    startScene();
    // The extra frames give a fourth fetch the chance to turn up before the requests are counted.
    frames(10);
    EXPECT_EQ(requests("/feed.xml"), 9) << "three fetches for each class, then no more";
    EXPECT_EQ(logged("name matched intersitial"), 3);
    EXPECT_EQ(logged("zevko icon name matched"), 3);
    EXPECT_EQ(logged("ICON name matched"), 3);
    for (const char* type : {"CrossPromo", "PromoBanner", "PromoIcon"})
        EXPECT_EQ(logged(std::string(type) +
                         ": every game of the feed is this app; stopped after one pass over 3 "
                         "games"),
                  1)
            << type;
    EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 0}));
    // Every fetch of the pass moved the counter, 0 to 1 to 2 to 3, although no game was shown.
    EXPECT_EQ(field(banner(), "pickGame"), 3);
    // The next scene start makes one more pass.
    startScene();
    frames(10);
    // The allowance starts anew with the scene: 9 requests from the first start and 9 from the
    // second.
    EXPECT_EQ(requests("/feed.xml"), 18);
}

// The last of them is shown, and only its thumbnail downloaded: a feed that repeats a game
// thousands of times must not start thousands of downloads.
TEST_F(Promotions, GamesWithTheSameIdShowTheLastWithOneDownload) {
    feed("duplicates.xml");
    startScene();
    EXPECT_EQ(requests("/dupA.png"), 0);
    // One download for each of the three classes, whereas the log line below appears twice, since
    // only banner and icon write it.
    EXPECT_EQ(requests("/dupB.png"), 3);
    EXPECT_EQ(logged("starting thumb setting : " + server.url("/dupA.png")), 0);
    EXPECT_EQ(logged("starting thumb setting : " + server.url("/dupB.png")), 2);
    // The fields hold what came last.
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"Second of two", "Second of two", "Second of two"}));
    // The link must come from the same entry as the title and the thumbnail, or a click would open
    // a different game from the one on show.
    EXPECT_EQ(field(banner(), "link"), "https://store.example/details?id=com.maker.b");
}

// A feed that repeats the chosen game hundreds of times, each with a thumbnail of its own:
// still one download per promotion, of the last.
TEST_F(Promotions, AFeedRepeatingTheChosenGameStartsOneDownloadPerPromotion) {
    // This local string hides the fixture's feed() function for the rest of the test, so the text
    // is handed to the server through route().
    std::string feed = "<games><count id=\"1\"/>";
    for (int i = 0; i < 300; ++i)
        feed += "<game id=\"1\"><promoText>Copy " + std::to_string(i) + "</promoText><thumbURL>" +
                server.url("/copy" + std::to_string(i) + ".png") +
                "</thumbURL><Link>https://store.example/x</Link></game>";
    feed += "</games>";
    // An entry takes roughly 140 bytes, so 300 of them stay well below 65536. Many more would make
    // the client reject the body, and the test would no longer reach the repeated games.
    ASSERT_LT(feed.size(), 64u * 1024) << "within the fixture's body cap";
    server.route("/feed.xml", Route{Kind::Answer, 200, feed});
    server.serveFile("/copy299.png", kPictures / "thumb.png");
    startScene();
    // Gathers whatever was requested besides the feed, so a download of any other copy would show
    // up in the comparison.
    std::vector<std::string> thumbnails;
    for (const std::string& path : server.requests())
        if (path != "/feed.xml") thumbnails.push_back(path);
    EXPECT_EQ(thumbnails, std::vector<std::string>(3, "/copy299.png"));
    EXPECT_EQ(shown(), (std::vector<std::string>{"Copy 299", "Copy 299", "Copy 299"}));
}

TEST_F(Promotions, AFaultyFeedEndsTheFetchWithOneErrorAndShowsNothing) {
    struct Case {
        const char* fixture;
        std::string error;  // the fault's text after "ERROR <type> on <path> (routine): "
    };
    // The first feed is not XML at all, while the others parse but break a rule on their content.
    // The expected texts are built at run time because they contain the server's address.
    const Case cases[] = {
        {"malformed.xml", server.url("/feed.xml") +
                              ": not well-formed XML at line 5, column 5: Start-end tags mismatch"},
        {"missing_link.xml", server.url("/feed.xml") + " line 3: <game> has no <Link> child"},
        {"bad_game_id.xml",
         server.url("/feed.xml") + " line 3: <game>: \"id\" is \"one\", not a whole number"},
        {"bad_count.xml",
         server.url("/feed.xml") + " line 2: <count>: \"id\" is \"many\", not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // errors() reads the whole log, so without this each case would also see the errors of the
        // cases before it.
        engine.log().clear();
        feed(c.fixture);
        startScene();
        // Comparing the full list checks three things at once: one error per class, no others, and
        // the order interstitial, banner, icon.
        EXPECT_EQ(errors(),
                  (std::vector<std::string>{
                      "ERROR CrossPromo on Promo/PromoCanvas/Interstitial (routine): " + c.error,
                      "ERROR PromoBanner on Promo/Banner (routine): " + c.error,
                      "ERROR PromoIcon on Promo/Icon (routine): " + c.error}));
        EXPECT_EQ(field(cross(), "network"), false);
        EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 0}));
        // Not ready: asking to show does nothing and says nothing.
        const std::size_t lines = engine.log().lines().size();
        cross().showZevkoAds();
        EXPECT_EQ(engine.log().lines().size(), lines);
        EXPECT_FALSE(promoCanvas().isEnabled());
    }
}

// Unlike a faulty feed, a download that fails does not end the routine with an ERROR line: each
// class writes a line with its own prefix instead.
TEST_F(Promotions, AFailedDownloadWritesTheClassErrorLine) {
    RefusingPort refusing;
    server.route("/silent.xml", Route{Kind::Silent, 0, ""});
    // One byte more than the limit, 65537 against 65536, so the smallest excess is already
    // refused.
    server.route("/big.xml", Route{Kind::Answer, 200, std::string(64 * 1024 + 1, ' ')});
    struct Case {
        std::string url;
        std::string error;
    };
    // No route exists for "/none.xml", which gives the 404. The four cases cover a bad status, no
    // connection, no answer and too long an answer.
    const Case cases[] = {
        {server.url("/none.xml"), "HTTP status 404 for " + server.url("/none.xml")},
        {refusing.url("/feed.xml"), "connection refused or host unreachable"},
        {server.url("/silent.xml"),
         "no complete answer within the timeout of 400 ms for " + server.url("/silent.xml")},
        {server.url("/big.xml"),
         "body larger than the limit of 65536 bytes for " + server.url("/big.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        engine.log().clear();
        // The override takes the place of the addresses that build() sets, so it has to be in
        // force before the scene starts and its promotions fetch.
        promo::setFeedOverride(c.url);
        startScene();
        const std::vector<std::string>& lines = engine.log().lines();
        // An ASSERT and not an EXPECT, because the lines are indexed below. It also proves that
        // nothing else was logged.
        ASSERT_EQ(lines.size(), 3u);
        // Only the beginning is compared, which leaves room for further detail after the expected
        // text.
        EXPECT_TRUE(lines[0].starts_with("Zevko Interstitial ERROR: " + c.error)) << lines[0];
        EXPECT_TRUE(lines[1].starts_with("Zevko icon ERROR: " + c.error)) << lines[1];
        EXPECT_TRUE(lines[2].starts_with("ICON ERROR: " + c.error)) << lines[2];
        EXPECT_EQ(field(cross(), "network"), false);
        EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 0}));
        // The counter moves only once a feed has arrived, so it is still 0 after every one of the
        // four failures.
        EXPECT_EQ(field(banner(), "pickGame"), 0) << "no feed, no step of the rotation";
    }
    promo::setFeedOverride("");
}

TEST_F(Promotions, AThumbnailCutShortKeepsEveryPromotionHidden) {
    Route cut{Kind::CutShort, 200, ""};
    {
        // Binary mode keeps the picture's bytes unchanged on platforms that would otherwise
        // translate line ends.
        std::ifstream in(kPictures / "thumb.png", std::ios::binary);
        cut.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    server.route("/cut.png", cut);
    feed("cut_thumbnail.xml");
    startScene();
    // One request per class: a broken thumbnail is not tried again.
    EXPECT_EQ(requests("/cut.png"), 3);
    EXPECT_EQ(alphas(), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"Cut short", "", ""}))
        << "only the interstitial sets its title before the thumbnail arrives";
    EXPECT_FALSE(picture("Promo/Banner/Picture").picture);
    // The feed did arrive this time, so the call answers with a log line. Before any usable feed
    // the same call stays silent.
    cross().showZevkoAds();
    EXPECT_EQ(logged("no ads available"), 1);
    EXPECT_FALSE(promoCanvas().isEnabled());
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(Promotions, TheInterstitialDrawsAboveEveryCanvasAndShowsWhenAsked) {
    // Loads without running a frame, so the Starts that fetch the feed have not run yet.
    // startScene() would already be too late for the check that follows.
    engine.scenes().loadNow("Promo");
    // Before any feed: nothing, and nothing written.
    cross().showZevkoAds();
    EXPECT_TRUE(engine.log().lines().empty());
    frames(1);

    // Listed in scene order: its own canvas (0, equal: 1), Hud (5: 6), Menu (2).
    EXPECT_EQ(promoCanvas().sortingOrder, 6);
    EXPECT_FALSE(promoCanvas().isEnabled());
    EXPECT_EQ(component<Canvas>("Promo/Hidden").sortingOrder, 50) << "inactive: not listed";
    // The title was found by name and set with the thumbnail's download.
    EXPECT_EQ(field(cross(), "txtTitle"), "Promo/PromoCanvas/Interstitial/_t8t_title");
    EXPECT_EQ(field(cross(), "thisCanv"), "Promo/PromoCanvas");
    EXPECT_EQ(shown()[0], "Game one");

    cross().showZevkoAds();
    EXPECT_TRUE(promoCanvas().isEnabled());
    EXPECT_EQ(alpha(cross()), 1);
    // An ASSERT, since the next line reads through the pointer.
    ASSERT_TRUE(picture("Promo/PromoCanvas/Interstitial/_promo512").picture);
    EXPECT_EQ(picture("Promo/PromoCanvas/Interstitial/_promo512").picture->width, 4);

    // Closing hides it and fetches the next game; its own canvas compares equal again.
    cross().closePromoGame();
    EXPECT_EQ(alpha(cross()), 0);
    EXPECT_FALSE(promoCanvas().isEnabled());
    // The fetch after closing compares the canvases again: its own 6 counts as equal and gives 7,
    // while Hud's 5 and Menu's 2 are lower.
    EXPECT_EQ(promoCanvas().sortingOrder, 7);
    EXPECT_EQ(shown()[0], "Game two");

    // Going to the game opens its store page, then closes.
    cross().showZevkoAds();
    // With the journal emptied, front() is the first call that goPromoGame() records, which shows
    // that the store page is opened before anything else in the journal.
    engine.journal().clear();
    cross().goPromoGame();
    EXPECT_EQ(engine.journal().calls().front(),
              "url.open https://store.example/details?id=com.maker.two");
    EXPECT_EQ(alpha(cross()), 0);
    EXPECT_EQ(shown()[0], "Game three");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(Promotions, BannerAndIconOpenOnlyWebAndStoreLinksThenFetchTheNextGame) {
    feed("links.xml");
    startScene();
    // The link is kept as the feed gives it. Its scheme is checked only when the game is to be
    // opened.
    EXPECT_EQ(field(banner(), "link"), "file:///etc/passwd");
    engine.journal().clear();
    banner().goPromoGame();
    icon().goPromoGame();
    // Two warnings, one from the banner and one from the icon. The refusal does not stop either
    // from going on to the next game.
    EXPECT_EQ(logged("WARNING not opening the promoted game's link \"file:///etc/passwd\": scheme "
                     "\"file\" is not opened: only http, https, market, itms-apps and itms-appss "
                     "are"),
              2);
    EXPECT_EQ(calls("url.open file:///etc/passwd"), 0);
    // The next game came with the fetch that followed.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Local file", "Store app", "Store app"}));
    banner().goPromoGame();
    // The store scheme is on the list, so this link is opened. Only the banner was asked a second
    // time, hence one call.
    EXPECT_EQ(calls("url.open market://details?id=com.maker.two"), 1);
}

TEST_F(Promotions, TheFeedAddressFollowsThePlatform) {
    struct Case {
        Platform platform;
        const char* path;
    };
    // Platform::Other stands for everything that is neither Android nor iPhone and takes the web
    // address.
    for (const Case& c : {Case{Platform::Android, "/android.xml"},
                          Case{Platform::IPhone, "/ios.xml"}, Case{Platform::Other, "/web.xml"}}) {
        SCOPED_TRACE(c.path);
        engine.services().app =
            std::make_unique<HeadlessApp>(engine, "com.digsite.game", c.platform);
        server.serveFile(c.path, kFeeds / "rotation.xml");
        // The addresses must be set between the load and the first frame, because the frame runs
        // the Starts that fetch. startScene() would leave no gap for that.
        engine.scenes().loadNow("Promo");
        banner().crossPromoXMLUrlAndroid = server.url("/android.xml");
        banner().crossPromoXMLUrlIOS = server.url("/ios.xml");
        banner().crossPromoXMLUrlWeb = server.url("/web.xml");
        frames(1);
        // Only the banner was pointed at this path. Interstitial and icon still use "/feed.xml",
        // so a single request is expected.
        EXPECT_EQ(requests(c.path), 1);
        EXPECT_EQ(shown()[1], "Game one") << "served from there";
        // Without the reset the counter would carry over and the second platform would show Game
        // two.
        resetStaticState();
    }
}

TEST_F(Promotions, DefaultsAndARunsOverrideOfTheFeedAddresses) {
    // Constructed outside the scene, so aim() has not replaced its addresses and the defaults can
    // be read.
    const PromoIcon fresh;
    EXPECT_EQ(fresh.crossPromoXMLUrlAndroid,
              std::string(promo::kFeedHost) + "/Int_Feat_Google.xml");
    EXPECT_EQ(fresh.crossPromoXMLUrlIOS, std::string(promo::kFeedHost) + "/Int_Feat_Apple.xml");
    EXPECT_EQ(fresh.crossPromoXMLUrlWeb, std::string(promo::kFeedHost) + "/Int_Feat_Google.xml");
    EXPECT_TRUE(promo::kFeedHost.starts_with("http://"));

    // This feed ends with a count of 2 where the fixture's usual one has 3, so the count read at
    // the end also tells which feed was used.
    server.serveFile("/override.xml", kFeeds / "shrunk.xml");
    promo::setFeedOverride(server.url("/override.xml"));
    startScene();
    promo::setFeedOverride("");
    EXPECT_EQ(requests("/override.xml"), 3);
    EXPECT_EQ(requests("/feed.xml"), 0);
    // The override is written into the component's own address field, replacing the one from
    // aim().
    EXPECT_EQ(field(cross(), "crossPromoXMLUrlIOS"), server.url("/override.xml"));
    EXPECT_EQ(field(icon(), "countAds"), 2);
}

}  // namespace
}  // namespace digsite::testing
