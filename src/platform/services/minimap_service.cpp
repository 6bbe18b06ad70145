/*
 * Keeps the lists of overlays and markers that register themselves, and steers them for headless
 * runs while journaling each request. The lists hold weak references, so an object destroyed
 * without unregistering is skipped on reading and swept out at the next removal from its list.
 */
#include "platform/services/minimap_service.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/services/minimap.h"

namespace digsite {

namespace {
// Registering twice keeps the first entry and its place in the order.
template <class T>
void add(std::vector<Ref<T>>& list, T& item) {
    if (std::find(list.begin(), list.end(), Ref<T>(item)) == list.end()) list.emplace_back(item);
}
template <class T>
void remove(std::vector<Ref<T>>& list, T& item) {
    // Drop destroyed entries on the way: the list never grows with dead ones.
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r == &item; });
}
// The raw pointers are a snapshot for use at once; the list itself can change while a caller walks
// them.
template <class T>
std::vector<T*> live(const std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const Ref<T>& r : list)
        if (T* t = r.get()) out.push_back(t);
    return out;
}
}  // namespace

void MinimapService::registerOverlay(Minimap& overlay) {
    add(overlays_, overlay);
}
void MinimapService::unregisterOverlay(Minimap& overlay) {
    remove(overlays_, overlay);
}
void MinimapService::registerMarker(MinimapMarker& marker) {
    add(markers_, marker);
}
void MinimapService::unregisterMarker(MinimapMarker& marker) {
    remove(markers_, marker);
}
std::vector<Minimap*> MinimapService::overlays() const {
    return live(overlays_);
}
std::vector<MinimapMarker*> MinimapService::markers() const {
    return live(markers_);
}

void HeadlessMinimap::follow(GameObject& target) {
    engine_.journal().record("minimap.target " + target.path());
    // Reaches registered overlays only; a hidden one gets its target from Minimap::follow, which
    // sets it after this call.
    for (Minimap* overlay : overlays()) overlay->target = &target;
}

void HeadlessMinimap::removeMarker(GameObject& object) {
    engine_.journal().record("minimap.removeMarker " + object.path());
    // Walks the object's own components rather than markers_, since unregisterMarker erases from
    // that list.
    for (MinimapMarker* marker : object.getComponents<MinimapMarker>()) marker->setEnabled(false);
}

}  // namespace digsite
