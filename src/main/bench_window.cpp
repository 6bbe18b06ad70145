#include "main/bench_window.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "app/bench_frame.h"
#include "core/LevelManager.h"
#include "frontend/frontend.h"
#include "frontend/scene_renderer.h"
#include "main/run_command.h"
#include "platform/engine.h"

namespace digsite {

namespace {

struct ViewResult {
    std::string name;
    double median = 0.0, p99 = 0.0;  // seconds
    long rssKib = 0;
    int levels = 0;  // of the game the view was played in
};

// One view in a fresh game and window; false with the reason on stderr.
bool benchView(int frames, const std::string& level, std::optional<Quality> quality,
               const std::filesystem::path& contentDir, ViewResult& result) {
    // A store of its own, so the bench neither reads nor changes the player's progress.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("digsite-bench-" + std::to_string(getpid()));
    bool ok = true;
    resetPeakRss();
    try {
        AppOptions options;
        options.contentDir = contentDir.empty() ? builtinContentDir() : contentDir;
        options.storePath = dir / "store.kv";
        options.services.dataDir = dir;
        App app(std::move(options));
        FrontendOptions fo;
        fo.contentDir = app.options().contentDir;
        fo.services = app.options().services;
        fo.settings.vsync = false;
        fo.settings.fullscreen = false;
        fo.finishGpu = true;
        fo.skipStillFrames = false;
        fo.quality = quality;
        Frontend frontend(app, std::move(fo));
        std::string error;
        if (!startAt(app, {"", level, true}, error)) {
            std::cerr << "bench window: " << error << "\n";
            ok = false;
        } else {
            if (const LevelManager* levels = LevelManager::FindInScene(app.engine()))
                result.levels = static_cast<int>(levels->Levels.size());
            frontend.holdAxis("Vertical", 1.0f);
            frontend.holdAxis("Horizontal", 0.6f);
            std::vector<FrameTimes> times;
            DrawCounts drawn;  // summed over the timed frames
            int kept = 0;
            for (int i = 0; i < kBenchWindowWarmupFrames + frames; ++i) {
                // Swing the arm back and forth every two seconds.
                const float swing = (i / 120) % 2 == 0 ? 1.0f : -1.0f;
                frontend.holdAxis("ExcvatorBody", swing);
                frontend.holdAxis("ExcvatorArm", swing);
                if (!frontend.frame(1.0f / 60.0f)) break;
                if (i < kBenchWindowWarmupFrames) continue;
                times.push_back(frontend.lastTimes());
                const DrawCounts& c = frontend.sceneRenderer().lastCounts();
                drawn.meshes += c.meshes;
                drawn.opaque += c.opaque;
                drawn.shadow += c.shadow;
                drawn.view += c.view;
                drawn.map += c.map;
                drawn.batched += c.batched;
                drawn.batches += c.batches;
                kept += c.shadowKept ? 1 : 0;
            }
            if (static_cast<int>(times.size()) < frames) {
                std::cerr << "bench window: the game ended after " << times.size() << " frames\n";
                ok = false;
            } else {
                std::vector<double> total;
                double scripts = 0, physics = 0, render = 0, sum = 0;
                for (const FrameTimes& t : times) {
                    total.push_back(t.total);
                    scripts += t.scripts;
                    physics += t.physics;
                    render += t.render;
                    sum += t.total;
                }
                std::sort(total.begin(), total.end());
                result.median = total[total.size() / 2];
                result.p99 = total[std::min(total.size() - 1, total.size() * 99 / 100)];
                result.rssKib = peakRssKib();
                result.name = level == "yard" ? "test yard" : "level " + level;
                std::printf(
                    "%s %dx%d, %s quality, %d frames: median %.2f ms, p99 %.2f ms, peak RSS "
                    "%.1f MB; scripts %.1f%%, physics %.1f%%, rendering %.1f%%\n",
                    result.name.c_str(), frontend.window().width(), frontend.window().height(),
                    qualityName(frontend.quality()), frames, result.median * 1000,
                    result.p99 * 1000, result.rssKib / 1024.0, 100 * scripts / sum,
                    100 * physics / sum, 100 * render / sum);
                const double n = static_cast<double>(times.size());
                std::printf(
                    "meshes a frame: %.0f in the scene (%.0f opaque, %.0f of them merged into "
                    "%.0f static batches); draws: %.0f in the shadow map (kept from the frame "
                    "before in %d of %d frames), %.0f in the view, %.0f in the minimap\n",
                    drawn.meshes / n, drawn.opaque / n, drawn.batched / n, drawn.batches / n,
                    drawn.shadow / n, kept, frames, drawn.view / n, drawn.map / n);
                std::fflush(stdout);
            }
        }
        app.quit();
    } catch (const std::exception& e) {
        std::cerr << "bench window: " << e.what() << "\n";
        ok = false;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ok;
}

}  // namespace

int runBenchWindow(int frames, const std::string& level, std::optional<Quality> quality,
                   const std::filesystem::path& contentDir) {
    if (!displayAvailable()) {
        std::cerr
            << "bench window: no display (run it as: xvfb-run -a -s \"-screen 0 1280x720x24\" "
               "digsite bench window)\n";
        return 3;
    }
    if (level != "all") {
        ViewResult result;
        return benchView(frames, level, quality, contentDir, result) ? 0 : 2;
    }
    // The yard first: its game tells how many levels there are.
    std::vector<ViewResult> results(1);
    if (!benchView(frames, "yard", quality, contentDir, results[0])) return 2;
    for (int n = 1; n <= results[0].levels; ++n) {
        ViewResult result;
        if (!benchView(frames, std::to_string(n), quality, contentDir, result)) return 2;
        results.push_back(result);
    }
    std::printf("\n| view | median | p99 | peak RSS |\n|---|---:|---:|---:|\n");
    for (const ViewResult& r : results)
        std::printf("| %s | %.2f ms | %.2f ms | %.1f MB |\n", r.name.c_str(), r.median * 1000,
                    r.p99 * 1000, r.rssKib / 1024.0);
    return 0;
}

}  // namespace digsite
