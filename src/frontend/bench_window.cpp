/*
 * Plays a level for a fixed number of frames with the excavator's axes held, then prints how long
 * the frames took. An App on a throwaway store is handed to a Frontend; after some untimed warm-up
 * frames, each further frame adds its FrameTimes and DrawCounts to the totals. Errors go to stderr
 * and become the returned status.
 */
#include "frontend/bench_window.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "app/run_command.h"
#include "frontend/frontend.h"
#include "frontend/scene_renderer.h"
#include "platform/engine.h"

namespace digsite {

int runBenchWindow(int frames, const std::string& level) {
    if (!displayAvailable()) {
        std::cerr
            << "bench window: no display (run it as: xvfb-run -a -s \"-screen 0 1280x720x24\" "
               "digsite bench window)\n";
        return 3;
    }
    // A store of its own, so the bench neither reads nor changes the player's progress.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("digsite-bench-" + std::to_string(getpid()));
    AppOptions options;
    options.contentDir = builtinContentDir();
    options.storePath = dir / "store.kv";
    options.services.dataDir = dir;
    int status = 0;
    try {
        // The App is declared before the Frontend that refers to it, so it outlives it, and both
        // are gone before the directory is removed below.
        App app(std::move(options));
        FrontendOptions fo;
        fo.contentDir = app.options().contentDir;
        fo.services = app.options().services;
        // With vsync the swap would wait for the display, and that wait would count as render
        // time.
        fo.settings.vsync = false;
        fo.settings.fullscreen = false;
        fo.finishGpu = true;
        Frontend frontend(app, std::move(fo));
        std::string error;
        if (!startAt(app, {"", level, true}, error)) {
            std::cerr << "bench window: " << error << "\n";
            status = 2;
        } else {
            // A held axis stays until released and wins over keys and sticks, so one call lasts
            // the whole run.
            frontend.holdAxis("Vertical", 1.0f);
            frontend.holdAxis("Horizontal", 0.6f);
            std::vector<FrameTimes> times;
            DrawCounts drawn;  // summed over the timed frames
            for (int i = 0; i < kBenchWindowWarmupFrames + frames; ++i) {
                // Swing the arm back and forth every two seconds.
                const float swing = (i / 120) % 2 == 0 ? 1.0f : -1.0f;
                // Holding an axis again replaces its earlier value, so calling this each frame
                // piles nothing up.
                frontend.holdAxis("ExcvatorBody", swing);
                frontend.holdAxis("ExcvatorArm", swing);
                // The game is told 1/60 s passed however long the frame really took, so the arm's
                // rhythm does not depend on the machine's speed.
                if (!frontend.frame(1.0f / 60.0f)) break;
                if (i < kBenchWindowWarmupFrames) continue;
                times.push_back(frontend.lastTimes());
                const DrawCounts& c = frontend.sceneRenderer().lastCounts();
                drawn.meshes += c.meshes;
                drawn.opaque += c.opaque;
                drawn.shadow += c.shadow;
                drawn.view += c.view;
                drawn.map += c.map;
            }
            // A run cut short prints no figures, only the error.
            if (static_cast<int>(times.size()) < frames) {
                std::cerr << "bench window: the game ended after " << times.size() << " frames\n";
                status = 2;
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
                // For 600 sorted times the median is index 300, and the 99th percentile index 600
                // * 99 / 100 = 594.
                const double median = total[total.size() / 2];
                const double p99 = total[std::min(total.size() - 1, total.size() * 99 / 100)];
                const std::string name = level == "yard" ? "test yard" : "level " + level;
                // The shares need not add up to 100%: the total also covers event and input
                // handling, which belongs to none of the three.
                std::printf(
                    "%s %dx%d, %d frames: median %.2f ms, p99 %.2f ms; "
                    "scripts %.1f%%, physics %.1f%%, rendering %.1f%%\n",
                    name.c_str(), frontend.window().width(), frontend.window().height(), frames,
                    median * 1000, p99 * 1000, 100 * scripts / sum, 100 * physics / sum,
                    100 * render / sum);
                const double n = static_cast<double>(times.size());
                std::printf(
                    "meshes a frame: %.0f in the scene (%.0f opaque); drawn %.0f in the shadow "
                    "map, %.0f in the view, %.0f in the minimap\n",
                    drawn.meshes / n, drawn.opaque / n, drawn.shadow / n, drawn.view / n,
                    drawn.map / n);
            }
        }
        app.quit();
    } catch (const std::exception& e) {
        std::cerr << "bench window: " << e.what() << "\n";
        status = 2;
    }
    std::error_code ec;
    // The error_code overload does not throw on a failed removal, so the status stands.
    std::filesystem::remove_all(dir, ec);
    return status;
}

}  // namespace digsite
