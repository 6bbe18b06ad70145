/*
 * Fills an icon with a promoted game's picture and name and reveals it once the thumbnail is
 * complete. setThumb only starts the work and returns; thumbRoutine does the rest after the
 * download ends. A press goes through goPromoGame, which opens the link and then fetches again.
 */
#include "promo/PromoIcon.h"

#include "platform/content/type_registry.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/text.h"

namespace digsite {

// Kept apart from the counters of the other promotion classes, but common to all PromoIcon
// objects.
double PromoIcon::pickGame = 0;

void PromoIcon::describe(TypeBuilder<PromoIcon>& type) {
    type.field("id", &PromoIcon::id)
        .field("promoText", &PromoIcon::promoText)
        .field("thumbURL", &PromoIcon::thumbURL)
        .field("link", &PromoIcon::link)
        .field("gameName", &PromoIcon::gameName)
        .field("crossPromoXMLUrlIOS", &PromoIcon::crossPromoXMLUrlIOS)
        .field("crossPromoXMLUrlWeb", &PromoIcon::crossPromoXMLUrlWeb)
        .field("crossPromoXMLUrlAndroid", &PromoIcon::crossPromoXMLUrlAndroid)
        .field("promoImage", &PromoIcon::promoImage)
        .field("countAds", &PromoIcon::countAds)
        .property(
            "pickGame", [](const PromoIcon&) { return static_cast<float>(pickGame); },
            [](PromoIcon&, float value) { pickGame = value; })
        .op("goPromoGame", &PromoIcon::goPromoGame)
        .op("setThumb", &PromoIcon::setThumb);
}

void PromoIcon::Start() {
    startRoutine(fetchFeed());
}

void PromoIcon::setThumb() {
    startRoutine(thumbRoutine());
}

Routine PromoIcon::thumbRoutine() {
    // Held by the routine itself, so the download lives through the wait below.
    const std::shared_ptr<Download> thumbnail = engine().services().http->get(thumbURL);
    co_await thumbnail->done();
    // A thumbnail cut short keeps the icon hidden.
    if (thumbnail->progress() != 1.0f) co_return;
    // Decoding comes first: if it throws, the name and the alpha are left alone.
    promoImage->picture = promo::decodeThumbnail(*thumbnail);
    gameName->text = promoText;
    panel().alpha = 1;
}

void PromoIcon::goPromoGame() {
    openLink(link);
    startRoutine(fetchFeed());
}

}  // namespace digsite
