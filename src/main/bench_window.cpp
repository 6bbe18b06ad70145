/*
 * Measures how long frames take while the game is played in a real window with its controls held.
 * For one view, runBenchWindow calls benchView in this process; for "all" it plays the test yard
 * and then each level through benchViewApart, which forks a child and gets the figures back over a
 * pipe. benchView prints its own detailed lines, and the closing table is built from the collected
 * results. The return value is 0 on success, 2 when a view fails and 3 without a display.
 */
#include "main/bench_window.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include <sys/wait.h>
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

// The timing figures are filled only when a view completes, so read them only after a true return.
struct ViewResult {
    std::string name;
    double median = 0.0, p99 = 0.0;  // seconds
    long rssKib = 0;
    int levels = 0;  // of the game the view was played in
};

// One view in a fresh game and window; false with the reason on stderr.
bool benchView(int frames, const std::string& level, std::optional<Quality> quality,
               const std::filesystem::path& contentDir, bool timePasses, ViewResult& result) {
    // A store of its own, so the bench neither reads nor changes the player's progress.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("digsite-bench-" + std::to_string(getpid()));
    // Failures set this flag instead of returning, so the temporary directory is still removed at
    // the end.
    bool ok = true;
    // Reset before the app is built, so the peak includes loading the content as well as playing
    // it.
    resetPeakRss();
    try {
        AppOptions options;
        options.contentDir = contentDir.empty() ? builtinContentDir() : contentDir;
        options.storePath = dir / "store.kv";
        options.services.dataDir = dir;
        App app(std::move(options));
        FrontendOptions fo;
        // Read back from the app, because `options` has been moved into it.
        fo.contentDir = app.options().contentDir;
        fo.services = app.options().services;
        // Waiting for the display's refresh would hide the real cost of a frame, and skipped still
        // frames would count as nearly free.
        fo.settings.vsync = false;
        fo.settings.fullscreen = false;
        fo.finishGpu = true;
        fo.skipStillFrames = false;
        fo.quality = quality;
        fo.timePasses = timePasses;
        // Declared after `app`, which it works on, so it is destroyed first.
        Frontend frontend(app, std::move(fo));
        std::string error;
        if (!startAt(app, {"", level, true}, error)) {
            std::cerr << "bench window: " << error << "\n";
            ok = false;
        } else {
            if (const LevelManager* levels = LevelManager::FindInScene(app.engine()))
                result.levels = static_cast<int>(levels->Levels.size());
            // Both axes stay held for the whole run, so the machine keeps driving while the frames
            // are timed.
            frontend.holdAxis("Vertical", 1.0f);
            frontend.holdAxis("Horizontal", 0.6f);
            std::vector<FrameTimes> times;
            DrawCounts drawn;  // summed over the timed frames
            int kept = 0, stillRedrawn = 0;
            long interfaceDraws = 0;
            for (int i = 0; i < kBenchWindowWarmupFrames + frames; ++i) {
                // Swing the arm back and forth every two seconds.
                const float swing = (i / 120) % 2 == 0 ? 1.0f : -1.0f;
                // The swing uses full deflection because axisState truncates anything smaller to
                // 0. Frames 0 to 119 push one way, 120 to 239 the other.
                frontend.holdAxis("ExcvatorBody", swing);
                frontend.holdAxis("ExcvatorArm", swing);
                // The game advances by a fixed sixtieth of a second however long the frame really
                // took, so slow and fast computers play the same stretch.
                if (!frontend.frame(1.0f / 60.0f)) break;
                // Warm-up frames are played but not recorded, which keeps first-use costs out of
                // the figures.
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
                drawn.shadowTriangles += c.shadowTriangles;
                drawn.viewTriangles += c.viewTriangles;
                drawn.mapTriangles += c.mapTriangles;
                interfaceDraws += frontend.interfaceDraws();
                kept += c.shadowKept ? 1 : 0;
                stillRedrawn += c.shadowStillRedrawn ? 1 : 0;
            }
            // Too few frames means the loop broke off early, and a partial run gives no figures.
            // The code below indexes the sorted times, so `frames` must be at least 1.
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
                // With 300 frames the median is entry 150, the upper of the two middle ones, and
                // p99 is entry 297, which only two frames exceed or equal from above.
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
                // A double, so the averages below are not cut to whole numbers.
                const double n = static_cast<double>(times.size());
                std::printf(
                    "meshes a frame: %.0f in the scene (%.0f opaque, %.0f of them merged into "
                    "%.0f static batches); draws: %.0f in the shadow map (its still part "
                    "redrawn in %d of %d frames, the whole kept from the frame before in %d), "
                    "%.0f in the view, %.0f in the minimap, %.0f in the interface\n",
                    drawn.meshes / n, drawn.opaque / n, drawn.batched / n, drawn.batches / n,
                    drawn.shadow / n, stillRedrawn, frames, kept, drawn.view / n, drawn.map / n,
                    static_cast<double>(interfaceDraws) / n);
                std::printf(
                    "triangles a frame: %.0f in the shadow map, %.0f in the view, %.0f in the "
                    "minimap\n",
                    static_cast<double>(drawn.shadowTriangles) / n,
                    static_cast<double>(drawn.viewTriangles) / n,
                    static_cast<double>(drawn.mapTriangles) / n);
                if (timePasses) {
                    FrameTimes mean;
                    for (const FrameTimes& t : times) {
                        // Dividing each part by n while adding gives the mean directly, with no
                        // second pass.
                        mean.shadow += t.shadow / n;
                        mean.view += t.view / n;
                        mean.minimap += t.minimap / n;
                        mean.interface += t.interface / n;
                        mean.present += t.present / n;
                    }
                    std::printf(
                        "drawing, mean: shadow map %.2f ms, view %.2f ms, minimap %.2f ms, "
                        "interface %.2f ms, swap %.2f ms\n",
                        mean.shadow * 1000, mean.view * 1000, mean.minimap * 1000,
                        mean.interface * 1000, mean.present * 1000);
                }
                std::fflush(stdout);
            }
        }
        app.quit();
    } catch (const std::exception& e) {
        std::cerr << "bench window: " << e.what() << "\n";
        ok = false;
    }
    // The error_code overload keeps a failed clean-up from throwing or changing the result. It
    // runs after the try block, when the app and frontend are already destroyed.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ok;
}

// The same in a process of its own, so that its peak memory is its own: the GL driver keeps
// what it compiled and allocated for one view (and the heap keeps its pages) into the next.
bool benchViewApart(int frames, const std::string& level, std::optional<Quality> quality,
                    const std::filesystem::path& contentDir, bool timePasses, ViewResult& result) {
    // Plain numbers only, so the struct can cross the pipe as raw bytes. The name is a
    // std::string, whose bytes mean nothing in another process, so the parent builds it again.
    struct Figures {
        double median, p99;
        long rssKib;
        int levels;
    };
    int fds[2];
    // Without a pipe the view is still measured, in this process, where its peak memory may
    // include what earlier views left behind.
    if (pipe(fds) != 0) return benchView(frames, level, quality, contentDir, timePasses, result);
    // Text still buffered here would be copied into the child and printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        ViewResult own;
        const bool ok = benchView(frames, level, quality, contentDir, timePasses, own);
        const Figures f{own.median, own.p99, own.rssKib, own.levels};
        // The figures are sent only for a completed view; a short write counts as failure.
        if (ok && write(fds[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) _exit(2);
        std::fflush(stdout);
        // _exit skips the exit handlers and static destructors inherited from the parent. It does
        // not flush stdio either, hence the flush before it.
        _exit(ok ? 0 : 2);
    }
    // The parent must drop its own write end, or the read below would wait forever if the child
    // died without writing.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return benchView(frames, level, quality, contentDir, timePasses, result);
    }
    Figures f{};
    // Blocks until the child has written or ended. A child that failed closes the pipe unwritten,
    // so the read returns 0 bytes and counts as failed.
    const bool read = ::read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    close(fds[0]);
    int status = 0;
    // Reaps the child and makes sure its output is finished before the next view starts.
    waitpid(child, &status, 0);
    // A child killed by a signal, such as a crash in the driver, has not exited normally and fails
    // here even if its figures arrived.
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    result.name = level == "yard" ? "test yard" : "level " + level;
    result.median = f.median;
    result.p99 = f.p99;
    result.rssKib = f.rssKib;
    result.levels = f.levels;
    return true;
}

}  // namespace

int runBenchWindow(int frames, const std::string& level, std::optional<Quality> quality,
                   const std::filesystem::path& contentDir, bool timePasses) {
    if (!displayAvailable()) {
        std::cerr
            << "bench window: no display (run it as: xvfb-run -a -s \"-screen 0 1280x720x24\" "
               "digsite bench window)\n";
        return 3;
    }
    if (level != "all") {
        ViewResult result;
        return benchView(frames, level, quality, contentDir, timePasses, result) ? 0 : 2;
    }
    // The yard first: its game tells how many levels there are.
    std::vector<ViewResult> results(1);
    if (!benchViewApart(frames, "yard", quality, contentDir, timePasses, results[0])) return 2;
    // A game without a LevelManager leaves the count at 0, so the table then holds the yard alone.
    for (int n = 1; n <= results[0].levels; ++n) {
        ViewResult result;
        if (!benchViewApart(frames, std::to_string(n), quality, contentDir, timePasses, result))
            return 2;
        results.push_back(result);
    }
    // Reached only when every view succeeded, so the table never has gaps. Times go from seconds
    // to milliseconds and memory from KiB to MiB: 204800 prints as 200.0.
    std::printf("\n| view | median | p99 | peak RSS |\n|---|---:|---:|---:|\n");
    for (const ViewResult& r : results)
        std::printf("| %s | %.2f ms | %.2f ms | %.1f MB |\n", r.name.c_str(), r.median * 1000,
                    r.p99 * 1000, r.rssKib / 1024.0);
    return 0;
}

}  // namespace digsite
