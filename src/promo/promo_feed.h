#pragma once
// What the three promotions (CrossPromo, PromoBanner, PromoIcon) share: the feed addresses
// of the build, the fetch routine and opening a game's link. CrossPromo differs in a few
// steps and keeps its own fields in its own order (content and tests name them), so the
// shared part is a base that holds no data: PromoFeed<P> reaches its promotion's fields and
// per-class steps through P, which befriends it. (PromoBanner and PromoIcon, which differ only
// in their label and log lines, share one body besides: promo_tile.h.) P provides:
//   fields  countAds, promoText, thumbURL, link, crossPromoXMLUrlAndroid/IOS/Web;
//   static  double pickGame, the rotation counter, and kTexts, its log lines;
//   steps   prepareFetch() (before the panel is hidden), feedRead() (after the games),
//           setThumb() (starts its thumbnail routine).
//
// A feed whose every game is this app would fetch again and again (each own-game entry
// starts the next fetch). The chain is bounded to one pass over the rotation: after
// countAds entries in a row that were all this app it stops, with one log line. The fetch
// that follows an own-game entry starts from a delayed call (0 s: the next scheduler step)
// rather than inside the routine that found it, so a long chain never nests routines on the
// stack, and a frame runs at most one of its fetches.

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/services/app_service.h"
#include "platform/services/http_client.h"
#include "platform/services/services.h"
#include "platform/services/url_policy.h"
#include "platform/services/xml_document.h"
#include "platform/ui/canvas_group.h"

namespace digsite {

struct DecodedImage;

namespace promo {

// ---- settings: the feed server of the build, which a run may override ----
#ifndef DIGSITE_FEED_HOST
#define DIGSITE_FEED_HOST "http://feeds.digsite.example"
#endif
#ifndef DIGSITE_FEED_PATH_ANDROID
#define DIGSITE_FEED_PATH_ANDROID "/Int_Feat_Google.xml"
#endif
#ifndef DIGSITE_FEED_PATH_IOS
#define DIGSITE_FEED_PATH_IOS "/Int_Feat_Apple.xml"
#endif
#ifndef DIGSITE_FEED_PATH_WEB
#define DIGSITE_FEED_PATH_WEB "/Int_Feat_Google.xml"
#endif
inline constexpr std::string_view kFeedHost = DIGSITE_FEED_HOST;
inline constexpr std::string_view kFeedPathAndroid = DIGSITE_FEED_PATH_ANDROID;
inline constexpr std::string_view kFeedPathIOS = DIGSITE_FEED_PATH_IOS;
inline constexpr std::string_view kFeedPathWeb = DIGSITE_FEED_PATH_WEB;

// kFeedHost + path.
std::string feedUrl(std::string_view path);
// A run's address for every feed (the scenario runner's `feed URL`): promotions that awake
// from now on use it for all three of their addresses, whatever the content set. Empty: none.
void setFeedOverride(std::string url);
const std::string& feedOverride();

// Log lines of one promotion class.
struct Texts {
    const char* feedError;  // followed by the download's error
    const char* ownGame;    // an entry that is this app
    bool logsThumbStart;    // "starting thumb setting : " + address
};

// The feed address for the platform the app runs on.
const std::string& feedAddressFor(Platform platform, const std::string& android,
                                  const std::string& iphone, const std::string& other);
// The thumbnail of a finished download, decoded. Throws std::runtime_error naming the address
// when the download failed or the body is not a picture within the limits.
std::shared_ptr<const DecodedImage> decodeThumbnail(const Download& download);

}  // namespace promo

template <class P>
class PromoFeed : public Behaviour {
protected:
    // Awake: a run's feed override replaces the addresses the content set.
    void applyFeedOverride();
    // The fetch routine. `ownGamesInARow` counts the own-game entries that led to this fetch.
    Routine fetchFeed(int ownGamesInARow = 0);
    // The panel opacity on the promotion's own object.
    CanvasGroup& panel() const;
    // Opens a game's link in the system browser or store, unless it is refused.
    void openLink(const std::string& url);

private:
    P& self() { return static_cast<P&>(*this); }
    void fetchAfterOwnGame(int ownGamesInARow);
};

template <class P>
void PromoFeed<P>::applyFeedOverride() {
    const std::string& url = promo::feedOverride();
    if (url.empty()) return;
    P& p = self();
    p.crossPromoXMLUrlAndroid = url;
    p.crossPromoXMLUrlIOS = url;
    p.crossPromoXMLUrlWeb = url;
}

template <class P>
Routine PromoFeed<P>::fetchFeed(int ownGamesInARow) {
    P& p = self();
    p.prepareFetch();
    panel().alpha = 0;
    Services& services = engine().services();
    const std::string address =
        promo::feedAddressFor(services.app->platform(), p.crossPromoXMLUrlAndroid,
                              p.crossPromoXMLUrlIOS, p.crossPromoXMLUrlWeb);
    const std::shared_ptr<Download> feed = services.http->get(address);
    co_await feed->done();
    if (!feed->result().ok) {
        log().info(P::kTexts.feedError + feed->result().error);
        co_return;
    }

    // A fault in the feed ends the routine here with one ERROR line; what was read before it
    // stays read.
    const XmlDocument document = XmlDocument::parse(feed->result().body, address);
    for (const XmlNode& count : document.select("games/count"))
        p.countAds = count.int16Attribute("id");

    if (P::pickGame < p.countAds)
        P::pickGame += 1;
    else
        P::pickGame = 1;
    // Several games may carry the chosen id. The fields end up holding the last of them, so
    // that is the game shown, and only its thumbnail is downloaded: one download per fetch,
    // however many games a feed repeats (thousands of them once started thousands of
    // downloads). A game that is this app, or a fault, ends the walk; what was chosen before
    // it is still shown.
    struct Game {
        std::string promoText, thumbURL, link;
    };
    std::optional<Game> chosen;
    const auto showChosen = [&] {
        if (!chosen) return;
        p.promoText = std::move(chosen->promoText);
        p.thumbURL = std::move(chosen->thumbURL);
        p.link = std::move(chosen->link);
        chosen.reset();
        if (P::kTexts.logsThumbStart) log().info("starting thumb setting : " + p.thumbURL);
        p.setThumb();
    };
    try {
        for (const XmlNode& game : document.select("games/game")) {
            if (game.int16Attribute("id") != P::pickGame) continue;
            Game read{game.child("promoText").innerText(), game.child("thumbURL").innerText(),
                      game.child("Link").innerText()};
            if (read.link.find(services.app->packageId()) != std::string::npos) {
                showChosen();
                log().info(P::kTexts.ownGame);
                fetchAfterOwnGame(ownGamesInARow + 1);
                break;
            }
            chosen = std::move(read);
        }
    } catch (...) {
        showChosen();
        throw;
    }
    showChosen();
    p.feedRead();
}

template <class P>
void PromoFeed<P>::fetchAfterOwnGame(int ownGamesInARow) {
    const int games = std::max(self().countAds, 1);
    if (ownGamesInARow >= games) {
        log().info(std::string(P::kTypeName) +
                   ": every game of the feed is this app; stopped after one pass over " +
                   std::to_string(games) + (games == 1 ? " game" : " games"));
        return;
    }
    invoke(
        [this, ownGamesInARow] {
            // Deactivated meanwhile: its routines stopped, and this one would not start.
            if (gameObject().isActiveInHierarchy()) startRoutine(fetchFeed(ownGamesInARow));
        },
        0.0f);
}

template <class P>
CanvasGroup& PromoFeed<P>::panel() const {
    auto* group = gameObject().template getComponent<CanvasGroup>();
    if (!group)
        throw std::runtime_error("no CanvasGroup on " + gameObject().path() +
                                 ": a promotion shows and hides through the panel opacity of "
                                 "its own object");
    return *group;
}

template <class P>
void PromoFeed<P>::openLink(const std::string& url) {
    if (const std::string refusal = urlRefusal(url); !refusal.empty()) {
        log().warning("not opening the promoted game's link \"" + url + "\": " + refusal);
        return;
    }
    engine().services().url->open(url);
}

}  // namespace digsite
