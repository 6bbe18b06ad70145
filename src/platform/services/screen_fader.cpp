#include "platform/services/screen_fader.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log/format.h"
#include "platform/services/service_clock.h"

namespace digsite {

namespace {
// The scheduler's own slack: a fade due within it of now has ended.
constexpr double kDueSlack = 1e-7;
}  // namespace

Signal HeadlessScreenFader::fadeIn(float seconds, Done onDone) {
    engine_.journal().record("fader.in " + formatNumber(seconds));
    return enqueue(true, seconds, std::move(onDone));
}

Signal HeadlessScreenFader::fadeOut(float seconds, Done onDone) {
    engine_.journal().record("fader.out " + formatNumber(seconds));
    return enqueue(false, seconds, std::move(onDone));
}

Signal HeadlessScreenFader::enqueue(bool covers, float seconds, Done onDone) {
    const double length = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    // Chained on the exact end of the one before, not on the frame that noticed it ended,
    // so a queue of fades lasts exactly the sum of its times.
    const double start = queue_.empty() ? clock_.now() : queue_.back().endTime;
    queue_.push_back(Fade{covers, start, start + length, Signal{}, std::move(onDone)});
    Signal done = queue_.back().done;
    if (queue_.size() == 1) wakeAtHeadEnd();
    return done;
}

void HeadlessScreenFader::wakeAtHeadEnd() {
    if (wakeScheduled_) return;
    wakeScheduled_ = true;
    clock_.after(queue_.front().endTime - clock_.now(), [this] { finishDue(); });
}

void HeadlessScreenFader::finishDue() {
    wakeScheduled_ = false;
    // A long frame may end several short fades at once; each ends in queue order.
    while (!queue_.empty() && queue_.front().endTime <= clock_.now() + kDueSlack) {
        Fade fade = std::move(queue_.front());
        queue_.pop_front();
        restingOpacity_ = fade.covers ? 1.0f : 0.0f;
        // Both may queue more fades; the queue is consistent before either runs.
        fade.done.fire();
        fade.onDone.run(engine_, fade.covers ? "fade in done" : "fade out done");
    }
    if (!queue_.empty()) wakeAtHeadEnd();
}

float HeadlessScreenFader::opacity() const {
    if (queue_.empty()) return restingOpacity_;
    const Fade& fade = queue_.front();
    const double length = fade.endTime - fade.startTime;
    const double t =
        length > 0 ? std::clamp((clock_.now() - fade.startTime) / length, 0.0, 1.0) : 1.0;
    return static_cast<float>(fade.covers ? t : 1.0 - t);
}

}  // namespace digsite
