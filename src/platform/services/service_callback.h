#pragma once
// A script's notification from a service: a rewarded video closed, an interstitial closed, a
// fade ended. It is tied to the component that asked for it, for two reasons a plain
// std::function does not cover: it runs guarded, so a fault in it becomes one ERROR line
// naming that component; and it is dropped when that component is gone by then, so a service
// never calls into a destroyed script (a scene load may come between the request and the
// notification).

#include <functional>
#include <string_view>
#include <utility>

#include "platform/engine.h"

namespace digsite {

template <class... Args>
class ServiceCallback {
public:
    ServiceCallback() = default;
    ServiceCallback(Component& owner, std::function<void(Args...)> call)
        : owner_(owner.handle()), call_(std::move(call)) {}

    explicit operator bool() const { return static_cast<bool>(call_); }

    // Runs the call, guarded, unless there is none or its owner has been destroyed. `hook`
    // names the notification in an ERROR line.
    void run(Engine& engine, std::string_view hook, Args... args) const {
        if (!call_) return;
        Component* owner = owner_.get();
        if (!owner) return;
        engine.guarded(owner, hook, [&] { call_(args...); });
    }

private:
    Handle<Component> owner_;
    std::function<void(Args...)> call_;
};

}  // namespace digsite
