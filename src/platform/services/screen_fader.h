#pragma once
// The screen fader: a black cover over the whole picture. It fades *in* to cover the screen
// and *out* to clear it again, over a time, one fade after another: the cover is what fades,
// not the picture, so `fadeIn` hides the scene (clear to black) and `fadeOut` shows it again
// (black to clear). The journal names them so (`fader.in`, `fader.out`). Fades run in game
// time (they hold while the time scale is 0), like the scripts' own waits they are usually
// chained with.

#include <deque>

#include "platform/services/service_callback.h"
#include "platform/time/routine.h"

namespace digsite {

class Engine;
class ServiceClock;

class ScreenFader {
public:
    static constexpr const char* kServiceName = "screen fader";
    using Done = ServiceCallback<>;

    virtual ~ScreenFader() = default;

    // Each fade is queued behind those not yet ended and starts when the one before it ends
    // (at once when none is running), from its own starting end whatever the screen showed:
    // a fade out over a clear screen starts black. The returned signal fires, and then
    // `onDone` runs, when this fade ends; a negative or NaN time counts as 0, which still ends in a
    // later scheduler step, never inside the call.
    virtual Signal fadeIn(float seconds, Done onDone = {}) = 0;
    virtual Signal fadeOut(float seconds, Done onDone = {}) = 0;

    // How much of the screen the black cover hides now: 0 clear, 1 black.
    virtual float opacity() const = 0;
    virtual bool isFading() const = 0;
};

// Journals each request and keeps the queue's timing on the service clock. The timing is the
// model a windowed twin draws from: it has only to paint opacity() over the frame.
class HeadlessScreenFader final : public ScreenFader {
public:
    HeadlessScreenFader(Engine& engine, ServiceClock& clock) : engine_(engine), clock_(clock) {}

    Signal fadeIn(float seconds, Done onDone = {}) override;
    Signal fadeOut(float seconds, Done onDone = {}) override;
    float opacity() const override;
    bool isFading() const override { return !queue_.empty(); }

private:
    struct Fade {
        bool covers;  // fade in
        double startTime;
        double endTime;
        Signal done;
        Done onDone;
    };
    Signal enqueue(bool covers, float seconds, Done onDone);
    void wakeAtHeadEnd();
    void finishDue();

    Engine& engine_;
    ServiceClock& clock_;
    std::deque<Fade> queue_;
    float restingOpacity_ = 0.0f;  // after the last fade ended
    bool wakeScheduled_ = false;
};

}  // namespace digsite
