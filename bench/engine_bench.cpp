// Engine benchmarks. Each cost is measured at two sizes, so the figures show how it grows:
// searches must follow the tagged objects only, and a frame must not pay for tweens or
// routines beyond the ones it advances or wakes.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"

namespace digsite {
namespace {

constexpr float kFrameSeconds = 0.02f;

// Appended, not `"o" + std::to_string(i)`: GCC 12 warns falsely on that at -O2.
std::string numbered(std::string_view prefix, int i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

// args: objects in the scene, how many of them carry the tag searched for.
void BM_FindWithTag(benchmark::State& state) {
    const auto objects = static_cast<int>(state.range(0));
    const auto tagged = static_cast<int>(state.range(1));
    Engine engine;
    GameObject& root = engine.createObject("Root");
    for (int i = 0; i < objects; ++i) {
        GameObject& o = engine.createObject(numbered("o", i), &root);
        if (i % (objects / tagged) == 0) o.setTag("Pile");
    }
    for (auto _ : state) {
        std::vector<GameObject*> found = engine.findWithTag("Pile");
        benchmark::DoNotOptimize(found.data());
        if (found.size() != static_cast<std::size_t>(tagged)) state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * tagged);
}
BENCHMARK(BM_FindWithTag)
    ->ArgNames({"objects", "tagged"})
    ->Args({100000, 1000})
    ->Args({10000, 1000})
    ->Args({100000, 10000});

// A whole frame with n tweens running (long enough that none ends), a third each on
// position, rotation and scale.
void BM_RunningTweens(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine engine;
    GameObject& root = engine.createObject("Root");
    for (int k = 0; k < n; ++k) {
        GameObject& o = engine.createObject(numbered("t", k), &root);
        constexpr float kSeconds = 1e6f;
        switch (k % 3) {
            case 0:
                engine.tweens().moveLocal(o, {1, 2, 3}, kSeconds);
                break;
            case 1:
                engine.tweens().rotateLocal(o, {0, 180, 90}, kSeconds);
                break;
            default:
                engine.tweens().scaleLocal(o, glm::vec3(2), kSeconds);
                break;
        }
    }
    for (auto _ : state) engine.runFrame(kFrameSeconds);
    if (engine.tweens().runningCount() != static_cast<std::size_t>(n))
        state.SkipWithError("tweens ended");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RunningTweens)->ArgName("tweens")->Arg(10000)->Arg(100000);

class Sleeper final : public Behaviour {
    DIGSITE_COMPONENT(Sleeper)
public:
    int routines = 0;
    void Start() override {
        for (int i = 0; i < routines; ++i) startRoutine(sleep(1e6 + i));
    }

private:
    Routine sleep(double waitSeconds) { co_await seconds(waitSeconds); }
};

// A whole frame with n routines waiting in game time, none of them due: the frame must pay
// for what is due, not for what waits. One component owns them all, so the frame's cost of
// components stays the same at both sizes.
void BM_PendingRoutines(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine engine;
    engine.createObject("Sleeper").addComponent<Sleeper>().routines = n;
    engine.runFrame(kFrameSeconds);  // Start begins them
    if (engine.scheduler().routineCount() != static_cast<std::size_t>(n))
        state.SkipWithError("routines not started");
    for (auto _ : state) engine.runFrame(kFrameSeconds);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PendingRoutines)->ArgName("routines")->Arg(10000)->Arg(100000);

class Counter final : public Behaviour {
    DIGSITE_COMPONENT(Counter)
public:
    long updates = 0;
    void Update() override { ++updates; }
};

// A whole frame of n active components, each on its own object with an Update (and the
// empty FixedUpdate and LateUpdate every component has).
void BM_ActiveComponents(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine engine;
    GameObject& root = engine.createObject("Root");
    std::vector<Counter*> counters;
    for (int i = 0; i < n; ++i)
        counters.push_back(&engine.createObject(numbered("c", i), &root).addComponent<Counter>());
    engine.runFrame(kFrameSeconds);  // Start
    for (auto _ : state) engine.runFrame(kFrameSeconds);
    if (counters.back()->updates != static_cast<long>(state.iterations()) + 1)
        state.SkipWithError("updates missed");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ActiveComponents)->ArgName("components")->Arg(5000)->Arg(50000);

}  // namespace
}  // namespace digsite
