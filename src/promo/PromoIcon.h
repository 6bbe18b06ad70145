#pragma once
// An icon that promotes one of the maker's other games. At scene start it hides itself,
// downloads the feed, takes the next game of the rotation and downloads its thumbnail; it
// shows itself once the thumbnail has arrived whole. A tap (goPromoGame) opens the game's
// store page and fetches the next game.
// Level content sets: the object's CanvasGroup (its opacity), `gameName`, `promoImage`
// (an Image or a RawImage) and, optionally, the three feed addresses; the button binds to
// goPromoGame.

#include <string>

#include "platform/scene/handle.h"
#include "promo/promo_feed.h"

namespace digsite {

class PictureWidget;
class Text;
template <class T>
class TypeBuilder;

class PromoIcon final : public PromoFeed<PromoIcon> {
    DIGSITE_COMPONENT(PromoIcon)
private:
    int id = 0;
    std::string promoText;
    std::string thumbURL;
    std::string link;

public:
    Ref<Text> gameName;
    std::string crossPromoXMLUrlIOS = promo::feedUrl(promo::kFeedPathIOS);
    std::string crossPromoXMLUrlWeb = promo::feedUrl(promo::kFeedPathWeb);
    std::string crossPromoXMLUrlAndroid = promo::feedUrl(promo::kFeedPathAndroid);
    Ref<PictureWidget> promoImage;

private:
    int countAds = 3;
    static double pickGame;

public:
    void Awake() override { applyFeedOverride(); }
    void Start() override;

    void goPromoGame();
    // The thumbnail routine, started by name.
    void setThumb();

    static void describe(TypeBuilder<PromoIcon>& type);
    static void resetStatics() { pickGame = 0; }

private:
    friend class PromoFeed<PromoIcon>;
    static constexpr promo::Texts kTexts{"ICON ERROR: ", "ICON name matched", true};
    void prepareFetch() {}
    void feedRead() {}
    Routine thumbRoutine();
};

}  // namespace digsite
