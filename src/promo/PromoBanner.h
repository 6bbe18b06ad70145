#pragma once
// A banner that promotes one of the maker's other games (promo_tile.h: what it does).
// Level content sets: the object's CanvasGroup (its opacity), `bannerText`, `promoImage`
// (an Image or a RawImage) and, optionally, the three feed addresses; the button binds to
// goPromoGame.

#include "promo/promo_tile.h"

namespace digsite {

class PromoBanner final : public PromoTile<PromoBanner> {
    DIGSITE_COMPONENT(PromoBanner)
public:
    Ref<Text> bannerText;

    static void describe(TypeBuilder<PromoBanner>& type) {
        describeTile(type, "bannerText", &PromoBanner::bannerText);
    }

private:
    friend class PromoFeed<PromoBanner>;
    friend class PromoTile<PromoBanner>;
    static constexpr promo::Texts kTexts{"Zevko icon ERROR: ", "zevko icon name matched", true};
    Ref<Text>& label() { return bannerText; }
};

}  // namespace digsite
