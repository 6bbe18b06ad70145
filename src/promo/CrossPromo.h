#pragma once
// The full-screen interstitial that promotes the maker's other games. At scene start it
// raises its parent's canvas above every other canvas and hides it, downloads the feed, takes
// the next game of the rotation and downloads its thumbnail; a button then shows it
// (showZevkoAds), opens the game's store page (goPromoGame) or closes it (closePromoGame),
// and each close fetches the next game.
// Level content sets: the object's CanvasGroup (its opacity) and a Canvas on its parent;
// optionally `txtTitle` and `imgPromo512` (an Image or a RawImage; else the objects named
// "_t8t_title" and "_promo512") and the three feed addresses; the buttons bind to the
// operations.

#include <memory>
#include <string>

#include "platform/scene/handle.h"
#include "promo/promo_feed.h"

namespace digsite {

class Canvas;
class PictureWidget;
class Text;
template <class T>
class TypeBuilder;

class CrossPromo final : public PromoFeed<CrossPromo> {
    DIGSITE_COMPONENT(CrossPromo)
private:
    int id = 0;
    std::string promoText;
    std::string thumbURL;
    std::string link;

public:
    std::string crossPromoXMLUrlIOS = promo::feedUrl(promo::kFeedPathIOS);
    std::string crossPromoXMLUrlWeb = promo::feedUrl(promo::kFeedPathWeb);
    std::string crossPromoXMLUrlAndroid = promo::feedUrl(promo::kFeedPathAndroid);

private:
    std::shared_ptr<Download> www;
    Ref<Canvas> thisCanv;

public:
    Ref<Text> txtTitle;
    Ref<PictureWidget> imgPromo512;

private:
    bool wasPaused = false;
    bool network = false;
    int countAds = 3;
    static double pickGame;

public:
    void Awake() override { applyFeedOverride(); }
    void Start() override;

    void requestZevkoAds();
    void showZevkoAds();
    void goPromoGame();
    void closePromoGame();
    // The thumbnail routine, started by name.
    void setThumb();

    static void describe(TypeBuilder<CrossPromo>& type);
    static void resetStatics() { pickGame = 0; }

private:
    friend class PromoFeed<CrossPromo>;
    static constexpr promo::Texts kTexts{"Zevko Interstitial ERROR: ", "name matched intersitial",
                                         false};
    void prepareFetch();
    void feedRead() { network = true; }
    Routine thumbRoutine();
};

}  // namespace digsite
