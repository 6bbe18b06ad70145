// Loading a scene file: parse, validate, build detached, resolve references, attach. The
// scene has 10,000 objects (100 roots of 99 parts each); every part carries a renderer and
// a box collider, every tenth a waypoint follower with two references, so the figures cover
// field writes and reference resolution as well as object creation.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>

#include "game/script_types.h"
#include "platform/content/scene_loader.h"
#include "platform/engine.h"

namespace digsite {
namespace {

namespace fs = std::filesystem;

// Appended, not `"o" + std::to_string(i)`: GCC 12 warns falsely on that at -O2.
std::string numbered(std::string_view prefix, int i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

fs::path writeScene(int roots, int parts) {
    const fs::path dir = fs::temp_directory_path() / "digsite_scene_load_bench";
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes.json") << R"({ "scenes": ["Big"] })";
    Json objects = Json::array();
    for (int r = 0; r < roots; ++r) {
        const std::string root = numbered("Block", r);
        Json children = Json::array();
        for (int p = 0; p < parts; ++p) {
            Json components = Json::array({
                {{"type", "Renderer"}, {"mesh", "cylinder"}, {"color", "#c08020"}},
                {{"type", "BoxCollider"}, {"size", {1, 2, 1}}, {"isTrigger", p % 2 == 0}},
            });
            if (p % 10 == 0)
                components.push_back({{"type", "WaypointFollower"},
                                      {"path",
                                       {root + "/" + numbered("Part", (p + 1) % parts),
                                        root + "/" + numbered("Part", (p + 2) % parts)}}});
            children.push_back({{"name", numbered("Part", p)},
                                {"position", {p % 7, p % 11, p % 13}},
                                {"components", std::move(components)}});
        }
        objects.push_back({{"name", root}, {"children", std::move(children)}});
    }
    std::ofstream(dir / "scenes" / "Big.json") << Json{{"objects", std::move(objects)}}.dump(1);
    return dir;
}

// Heap in use: resident size would hide a scene in memory the allocator kept from before.
long heapKib() {
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

void BM_LoadScene(benchmark::State& state) {
    const int roots = 100;
    const auto parts = static_cast<int>(state.range(0)) / roots - 1;
    const fs::path dir = writeScene(roots, parts);
    const SceneLoader loader(gameTypes(), dir);
    // Memory: the heap one loaded scene holds, measured once outside the timed loop.
    long sceneKib = 0;
    {
        const long before = heapKib();
        Engine engine;
        loader.install(engine);
        engine.scenes().loadNow("Big");
        sceneKib = heapKib() - before;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        loader.install(*engine);
        state.ResumeTiming();
        if (!engine->scenes().loadNow("Big"))
            state.SkipWithError(engine->log().lines().back().c_str());
        state.PauseTiming();
        if (engine->objectCount() != static_cast<std::size_t>(roots * (parts + 1)))
            state.SkipWithError("wrong object count");
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * roots * (parts + 1));
    state.counters["objects"] = roots * (parts + 1);
    state.counters["scene_kib"] = static_cast<double>(sceneKib);
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace digsite
