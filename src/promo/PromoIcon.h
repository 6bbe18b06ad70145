#pragma once
// An icon that promotes one of the maker's other games (promo_tile.h: what it does).
// Level content sets: the object's CanvasGroup (its opacity), `gameName`, `promoImage`
// (an Image or a RawImage) and, optionally, the three feed addresses; the button binds to
// goPromoGame.

#include "promo/promo_tile.h"

namespace digsite {

class PromoIcon final : public PromoTile<PromoIcon> {
    DIGSITE_COMPONENT(PromoIcon)
public:
    Ref<Text> gameName;

    static void describe(TypeBuilder<PromoIcon>& type) {
        describeTile(type, "gameName", &PromoIcon::gameName);
    }

private:
    friend class PromoFeed<PromoIcon>;
    friend class PromoTile<PromoIcon>;
    static constexpr promo::Texts kTexts{"ICON ERROR: ", "ICON name matched", true};
    Ref<Text>& label() { return gameName; }
};

}  // namespace digsite
