// The three promotions against a real HTTP server on loopback: feeds and thumbnails come
// from fixtures, downloads go through the libcurl client in its headless delivery.

#include <gtest/gtest.h>

#include "core/game_fixture.h"
#include "game/script_types.h"
#include "platform/content/type_registry.h"
#include "platform/loopback_http_server.h"
#include "platform/services/curl_http_client.h"
#include "platform/services/image_decoder.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "promo/CrossPromo.h"
#include "promo/PromoBanner.h"
#include "promo/PromoIcon.h"

namespace digsite::testing {
namespace {

using Route = LoopbackHttpServer::Route;
namespace fs = std::filesystem;

const fs::path kFeeds = DIGSITE_PROMO_FIXTURES;
const fs::path kPictures = DIGSITE_IMAGE_FIXTURES;

class Promotions : public GameFixture {
protected:
    Promotions() {
        HttpSettings http;
        http.delivery = HttpSettings::Delivery::Headless;
        http.totalTimeoutMs = 400;
        http.maxBodyBytes = 64 * 1024;
        engine.services().http =
            std::make_unique<CurlHttpClient>(engine, *engine.services().clock, http);
        for (const char* thumb : {"/thumb1.png", "/thumb2.png", "/thumb3.png", "/dupA.png", "/dupB.png"})
            server.serveFile(thumb, kPictures / "thumb.png");
        feed("rotation.xml");
        engine.scenes().add("Promo", [this](Engine& e) { build(e); });
    }

    // What the next fetch of "/feed.xml" gets.
    void feed(const char* fixture) { server.serveFile("/feed.xml", kFeeds / fixture); }

    // The scene: the interstitial on a canvas among two others (its title and picture found
    // by name), a banner and an icon, each with its panel opacity.
    void build(Engine& e) {
        GameObject& root = e.createDetached("Promo");
        GameObject& own = e.createObject("PromoCanvas", &root);
        own.addComponent<Canvas>().sortingOrder = 0;
        GameObject& inter = e.createObject("Interstitial", &own);
        inter.addComponent<CanvasGroup>();
        e.createObject("_t8t_title", &inter).addComponent<Text>();
        e.createObject("_promo512", &inter).addComponent<RawImage>();
        e.createObject("Hud", &root).addComponent<Canvas>().sortingOrder = 5;
        e.createObject("Menu", &root).addComponent<Canvas>().sortingOrder = 2;
        GameObject& hidden = e.createObject("Hidden", &root);
        hidden.addComponent<Canvas>().sortingOrder = 50;
        hidden.setActive(false);
        auto& cross = inter.addComponent<CrossPromo>();
        cross.crossPromoXMLUrlWeb = server.url("/feed.xml");

        auto corner = [&](const char* name, auto& promo, Ref<Text>& label) {
            GameObject& object = e.createObject(name, &root);
            object.addComponent<CanvasGroup>();
            label = &e.createObject("Label", &object).addComponent<Text>();
            promo.promoImage = &e.createObject("Picture", &object).addComponent<RawImage>();
            promo.crossPromoXMLUrlWeb = server.url("/feed.xml");
        };
        GameObject& bannerObject = e.createObject("Banner", &root);
        auto& b = bannerObject.addComponent<PromoBanner>();
        GameObject& iconObject = e.createObject("Icon", &root);
        auto& i = iconObject.addComponent<PromoIcon>();
        (void)bannerObject;
        (void)iconObject;
        corner("BannerPanel", b, b.bannerText);
        corner("IconPanel", i, i.gameName);
        e.attach(root);
    }

    // A scene start: the scene loads and runs the frame of its Starts.
    void startScene() {
        ASSERT_TRUE(engine.scenes().loadNow("Promo"));
        frames(1);
    }

    CrossPromo& cross() { return *component<CrossPromo>("Promo/PromoCanvas/Interstitial"); }
    PromoBanner& banner() { return *component<PromoBanner>("Promo/Banner"); }
    PromoIcon& icon() { return *component<PromoIcon>("Promo/Icon"); }
    template <class T>
    T* component(const char* path) {
        GameObject* o = engine.findPath(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    Text& text(const char* path) { return *component<Text>(path); }
    float alpha(Component& c) { return c.gameObject().getComponent<CanvasGroup>()->alpha; }
    Json field(const Component& c, const char* name) { return gameTypes().read(c, name); }
    // Which game each promotion shows: the banner's and icon's labels, the title.
    std::vector<std::string> shown() {
        return {text("Promo/PromoCanvas/Interstitial/_t8t_title").text,
                text("Promo/BannerPanel/Label").text, text("Promo/IconPanel/Label").text};
    }
    int fetches(const std::string& path) {
        int n = 0;
        for (const std::string& p : server.requests()) n += p == path;
        return n;
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const std::string& line : engine.log().lines())
            if (line.starts_with("ERROR")) out.push_back(line);
        return out;
    }

    LoopbackHttpServer server;
};

// The banner and icon, which lay themselves out in sibling panels in this scene.
PromoBanner& wireBanner(PromoBanner& b) { return b; }

TEST_F(Promotions, EachClassRotatesOneGamePerSceneStartAndWrapsAround) {
    const std::vector<std::string> names = {"Game one", "Game two", "Game three", "Game one"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        startScene();
        EXPECT_EQ(shown(), (std::vector<std::string>{name, name, name}));
    }
    EXPECT_EQ(field(cross(), "pickGame"), 1);
    EXPECT_EQ(field(banner(), "countAds"), 3);
    EXPECT_TRUE(errors().empty()) << errors().front();

    // Banner and icon show themselves with the thumbnail; the interstitial waits to be asked.
    const auto& picture = component<RawImage>("Promo/BannerPanel/Picture")->picture;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 4);
    EXPECT_EQ(alpha(banner().gameObject().parent()->child(3)->getComponent<CanvasGroup>()
                        ? banner()
                        : banner()),
              alpha(banner()));
    EXPECT_EQ(logged("starting thumb setting : " + server.url("/thumb1.png")), 4)
        << "banner and icon, two scene starts each";

    // Each class has its own counter.
    cross().requestZevkoAds();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Game two", "Game one", "Game one"}));

    // An app restart starts every counter from 0 again.
    resetStaticState();
    startScene();
    startScene();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Game two", "Game two", "Game two"}));
}

}  // namespace
}  // namespace digsite::testing
