#pragma once
// The body PromoBanner and PromoIcon share: a tile that promotes one of the maker's other
// games. At scene start it hides itself, downloads the feed, takes the next game of the
// rotation and downloads its thumbnail; it shows itself once the thumbnail has arrived whole.
// A tap (goPromoGame) opens the game's store page and fetches the next game.
//
// The two differ only in the name of their text label (`bannerText`, `gameName`) and in their
// log lines, so each is a PromoTile<P> that provides:
//   label()  its text label field, which describeTile names as the class names it;
//   kTexts   its log lines (promo_feed.h).
// Each class keeps its own rotation counter (pickGame) and its own statics reset.

#include <memory>
#include <string>

#include "platform/content/type_registry.h"
#include "platform/scene/handle.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/text.h"
#include "promo/promo_feed.h"

namespace digsite {

template <class P>
class PromoTile : public PromoFeed<P> {
private:
    int id = 0;
    std::string promoText;
    std::string thumbURL;
    std::string link;

public:
    std::string crossPromoXMLUrlIOS = promo::feedUrl(promo::kFeedPathIOS);
    std::string crossPromoXMLUrlWeb = promo::feedUrl(promo::kFeedPathWeb);
    std::string crossPromoXMLUrlAndroid = promo::feedUrl(promo::kFeedPathAndroid);
    Ref<PictureWidget> promoImage;

private:
    int countAds = 3;
    static inline double pickGame = 0;

public:
    void Awake() override { this->applyFeedOverride(); }
    void Start() override { this->startRoutine(this->fetchFeed()); }

    void goPromoGame() {
        this->openLink(link);
        this->startRoutine(this->fetchFeed());
    }
    // The thumbnail routine, started by name.
    void setThumb() { this->startRoutine(thumbRoutine()); }

    static void resetStatics() { pickGame = 0; }

protected:
    // Every field in the order content and the tests know them, the label named `labelName`
    // between the game's link and the feed addresses.
    static void describeTile(TypeBuilder<P>& type, const char* labelName, Ref<Text> P::*label) {
        type.field("id", &PromoTile::id)
            .field("promoText", &PromoTile::promoText)
            .field("thumbURL", &PromoTile::thumbURL)
            .field("link", &PromoTile::link)
            .field(labelName, label)
            .field("crossPromoXMLUrlIOS", &PromoTile::crossPromoXMLUrlIOS)
            .field("crossPromoXMLUrlWeb", &PromoTile::crossPromoXMLUrlWeb)
            .field("crossPromoXMLUrlAndroid", &PromoTile::crossPromoXMLUrlAndroid)
            .field("promoImage", &PromoTile::promoImage)
            .field("countAds", &PromoTile::countAds)
            .property(
                "pickGame", [](const P&) { return static_cast<float>(pickGame); },
                [](P&, float value) { pickGame = value; })
            .op("goPromoGame", &PromoTile::goPromoGame)
            .op("setThumb", &PromoTile::setThumb);
    }

private:
    friend class PromoFeed<P>;
    void prepareFetch() {}
    void feedRead() {}

    Routine thumbRoutine() {
        const std::shared_ptr<Download> thumbnail = this->engine().services().http->get(thumbURL);
        co_await thumbnail->done();
        // A thumbnail cut short keeps the tile hidden.
        if (thumbnail->progress() != 1.0f) co_return;
        promoImage->picture = promo::decodeThumbnail(*thumbnail);
        static_cast<P&>(*this).label()->text = promoText;
        this->panel().alpha = 1;
    }
};

}  // namespace digsite
