/*
 * Shows a promoted game as soon as its thumbnail has arrived, with no separate call to show it.
 * setThumb starts thumbRoutine, which waits for the download, fills in the picture and the text,
 * and raises the panel's alpha last. goPromoGame opens the link and starts another fetch.
 */
#include "promo/PromoBanner.h"

#include "platform/content/type_registry.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/text.h"

namespace digsite {

// Shared by all PromoBanner objects, so a value set through one of them holds for the rest.
double PromoBanner::pickGame = 0;

void PromoBanner::describe(TypeBuilder<PromoBanner>& type) {
    type.field("id", &PromoBanner::id)
        .field("promoText", &PromoBanner::promoText)
        .field("thumbURL", &PromoBanner::thumbURL)
        .field("link", &PromoBanner::link)
        .field("bannerText", &PromoBanner::bannerText)
        .field("crossPromoXMLUrlIOS", &PromoBanner::crossPromoXMLUrlIOS)
        .field("crossPromoXMLUrlWeb", &PromoBanner::crossPromoXMLUrlWeb)
        .field("crossPromoXMLUrlAndroid", &PromoBanner::crossPromoXMLUrlAndroid)
        .field("promoImage", &PromoBanner::promoImage)
        .field("countAds", &PromoBanner::countAds)
        .property(
            "pickGame", [](const PromoBanner&) { return static_cast<float>(pickGame); },
            [](PromoBanner&, float value) { pickGame = value; })
        .op("goPromoGame", &PromoBanner::goPromoGame)
        .op("setThumb", &PromoBanner::setThumb);
}

void PromoBanner::Start() {
    startRoutine(fetchFeed());
}

void PromoBanner::setThumb() {
    startRoutine(thumbRoutine());
}

Routine PromoBanner::thumbRoutine() {
    const std::shared_ptr<Download> thumbnail = engine().services().http->get(thumbURL);
    co_await thumbnail->done();
    // A thumbnail cut short keeps the banner hidden.
    if (thumbnail->progress() != 1.0f) co_return;
    // If decoding throws, the text and the alpha below stay as they were.
    promoImage->picture = promo::decodeThumbnail(*thumbnail);
    bannerText->text = promoText;
    panel().alpha = 1;
}

void PromoBanner::goPromoGame() {
    // Opened before the new fetch starts, so the link used is the one held at the press.
    openLink(link);
    startRoutine(fetchFeed());
}

}  // namespace digsite
