/*
 * Fetches a promoted game ahead of time and holds it back until showZevkoAds asks for it. setThumb
 * starts the thumbnail download and leaves it in `www`; showZevkoAds later decodes it from there,
 * so a request made before the feed is read or the thumbnail is complete changes nothing.
 * Visibility takes two switches, the canvas and the panel's alpha, and closePromoGame turns both
 * off before it starts the next fetch.
 */
#include "promo/CrossPromo.h"

#include <vector>

#include "backends/image_decoder.h"
#include "platform/content/type_registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/picture_widget.h"
#include "platform/ui/text.h"

namespace digsite {

// One value for all CrossPromo objects, so setting the content property on one of them sets it for
// the rest; resetStatics puts it back to 0.
double CrossPromo::pickGame = 0;

namespace {

// Every canvas of the scene, in scene order, on objects active in the hierarchy (a disabled
// canvas counts). Walked once per fetch, not per frame: the engine keeps no index of
// components by type.
void collectCanvases(const GameObject& object, std::vector<Canvas*>& out) {
    // Ends the walk for the whole subtree, since nothing below an inactive object is active in the
    // hierarchy.
    if (!object.isActiveInHierarchy()) return;
    for (Canvas* canvas : object.getComponents<Canvas>()) out.push_back(canvas);
    for (int i = 0; i < object.childCount(); ++i) collectCanvases(*object.child(i), out);
}

template <class T>
T* componentOfNamed(Engine& engine, const char* name, const char* field) {
    GameObject* object = engine.findByName(name);
    if (!object)
        throw std::runtime_error(std::string("`") + field +
                                 "` is not set and no active object is named \"" + name + "\"");
    T* component = object->getComponent<T>();
    if (!component)
        throw std::runtime_error(std::string("`") + field + "` is not set and the object named \"" +
                                 name + "\" has no " + std::string(T::kTypeName));
    return component;
}

}  // namespace

void CrossPromo::describe(TypeBuilder<CrossPromo>& type) {
    // `www`, the thumbnail download in flight, is run-time state with no content form.
    type.field("id", &CrossPromo::id)
        .field("promoText", &CrossPromo::promoText)
        .field("thumbURL", &CrossPromo::thumbURL)
        .field("link", &CrossPromo::link)
        .field("crossPromoXMLUrlIOS", &CrossPromo::crossPromoXMLUrlIOS)
        .field("crossPromoXMLUrlWeb", &CrossPromo::crossPromoXMLUrlWeb)
        .field("crossPromoXMLUrlAndroid", &CrossPromo::crossPromoXMLUrlAndroid)
        .field("thisCanv", &CrossPromo::thisCanv)
        .field("txtTitle", &CrossPromo::txtTitle)
        .field("imgPromo512", &CrossPromo::imgPromo512)
        .field("wasPaused", &CrossPromo::wasPaused)
        .field("network", &CrossPromo::network)
        .field("countAds", &CrossPromo::countAds)
        .property(
            "pickGame", [](const CrossPromo&) { return static_cast<float>(pickGame); },
            [](CrossPromo&, float value) { pickGame = value; })
        .op("requestZevkoAds", &CrossPromo::requestZevkoAds)
        .op("showZevkoAds", &CrossPromo::showZevkoAds)
        .op("goPromoGame", &CrossPromo::goPromoGame)
        .op("closePromoGame", &CrossPromo::closePromoGame)
        .op("setThumb", &CrossPromo::setThumb);
}

void CrossPromo::Start() {
    startRoutine(fetchFeed());
}

void CrossPromo::prepareFetch() {
    GameObject* parent = gameObject().parent();
    // Assigned anew at each call, so a `thisCanv` given by content is replaced by the parent's
    // canvas.
    thisCanv = parent ? parent->getComponent<Canvas>() : nullptr;
    if (!thisCanv)
        throw std::runtime_error("no Canvas on the parent of " + gameObject().path() +
                                 ": the interstitial draws on its parent's canvas");
    // Looked up by name only while unset, so a widget named by content wins. A failed lookup
    // throws here, before any sorting order is changed.
    if (!txtTitle) txtTitle = componentOfNamed<Text>(engine(), "_t8t_title", "txtTitle");
    if (!imgPromo512)
        imgPromo512 = componentOfNamed<PictureWidget>(engine(), "_promo512", "imgPromo512");
    std::vector<Canvas*> canvases;
    for (GameObject* root : engine().roots()) collectCanvases(*root, canvases);
    // One pass is enough because the order only rises, so canvases already passed stay below. The
    // parent's own canvas, when active, is in the list too and lifts itself by one. With its order
    // at 0 and a walk that meets 5, itself, then 3, it becomes 6, then 7, and stays at 7.
    for (Canvas* canvas : canvases)
        if (canvas->sortingOrder >= thisCanv->sortingOrder)
            thisCanv->sortingOrder = canvas->sortingOrder + 1;
    thisCanv->setEnabled(false);
}

void CrossPromo::setThumb() {
    startRoutine(thumbRoutine());
}

Routine CrossPromo::thumbRoutine() {
    www = engine().services().http->get(thumbURL);
    txtTitle->text = promoText;
    // The image is applied by showZevkoAds, once asked.
    const std::shared_ptr<Download> thumbnail = www;
    // Waits on a local copy because another setThumb may put a new download in `www` meanwhile;
    // the copy keeps this one alive.
    co_await thumbnail->done();
}

void CrossPromo::requestZevkoAds() {
    startRoutine(fetchFeed());
}

void CrossPromo::showZevkoAds() {
    if (!network) return;
    // A thumbnail cut short counts as none.
    if (!www || !www->isDone() || www->progress() < 1.0f) {
        log().info("no ads available");
        return;
    }
    // Decoded before anything shows, so a picture that is refused leaves the panel hidden.
    std::shared_ptr<const DecodedImage> picture = promo::decodeThumbnail(*www);
    thisCanv->setEnabled(true);
    imgPromo512->picture = std::move(picture);
    panel().alpha = 1;
}

void CrossPromo::goPromoGame() {
    // Opened first, because closing starts the fetch of the next game.
    openLink(link);
    closePromoGame();
}

void CrossPromo::closePromoGame() {
    panel().alpha = 0;
    thisCanv->setEnabled(false);
    startRoutine(fetchFeed());
}

}  // namespace digsite
