#pragma once
// The minimap as the scripts use it: follow a target, remove an object's marker. Overlays
// (the Minimap component) and markers (MinimapMarker) register here while enabled, so the
// service reaches them, and the windowed twin draws them, without walking the scene.

#include <vector>

#include "platform/scene/handle.h"

namespace digsite {

class Engine;
class GameObject;
class Minimap;
class MinimapMarker;

class MinimapService {
public:
    static constexpr const char* kServiceName = "minimap";

    virtual ~MinimapService() = default;

    // Every registered overlay follows `target` (its `target` field becomes it).
    virtual void follow(GameObject& target) = 0;
    // The object's own markers leave the overlay: they are disabled.
    virtual void removeMarker(GameObject& object) = 0;

    // ---- registration, by the components themselves ----
    void registerOverlay(Minimap& overlay);
    void unregisterOverlay(Minimap& overlay);
    void registerMarker(MinimapMarker& marker);
    void unregisterMarker(MinimapMarker& marker);
    // Enabled overlays and markers on active objects, in registration order.
    std::vector<Minimap*> overlays() const;
    std::vector<MinimapMarker*> markers() const;

protected:
    std::vector<Ref<Minimap>> overlays_;
    std::vector<Ref<MinimapMarker>> markers_;
};

class HeadlessMinimap final : public MinimapService {
public:
    explicit HeadlessMinimap(Engine& engine) : engine_(engine) {}
    void follow(GameObject& target) override;
    void removeMarker(GameObject& object) override;

private:
    Engine& engine_;
};

}  // namespace digsite
