// The frame workloads. Each is built from plain objects and small scripts, the way a game
// would use the engine, so the figure is what a game pays and not what a hand-written loop
// could reach. Checks compare against counts worked out from the workload's definition, not
// against a previous run, so a run that silently dropped work fails instead of looking fast.

#include "app/bench_frame.h"

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <numbers>
#include <sstream>

#include "platform/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace digsite {
namespace {

long floorDiv(long a, long b) {
    long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Appended, not `"o" + std::to_string(i)`: GCC 12 warns falsely on that at -O2.
std::string numbered(std::string_view prefix, long i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

std::string describe(std::string_view what, long expected, long seen) {
    std::ostringstream s;
    s << what << ": expected " << expected << ", saw " << seen;
    return s.str();
}

// The first failing item of a per-item check and how many more failed.
std::string summarize(const std::string& first, int failed, std::string_view items) {
    if (failed <= 1) return first;
    std::ostringstream s;
    s << first << " (and " << failed - 1 << " more " << items << ")";
    return s.str();
}

// ---- w1: scripts in a deep hierarchy ----

class BenchScript final : public Behaviour {
    DIGSITE_COMPONENT(BenchScript)
public:
    long ticks = 0;
    double acc = 0.0;

    void Update() override {
        ticks += 1;
        acc += gameObject().localPosition().y + time().deltaTime;
    }
};

class ScriptsWorkload final : public FrameWorkload {
public:
    void build(Engine& engine, GameObject& container) override {
        constexpr int kObjects = 10000;
        std::vector<GameObject*> objects;
        objects.reserve(kObjects);
        for (int i = 0; i < kObjects; ++i) {
            GameObject* parent = i < 10 ? &container : objects[i / 10 - 1];
            GameObject& o = engine.createObject(numbered("o", i), parent);
            o.setLocalPosition(glm::vec3(i % 7, i % 11, i % 13) * 0.1f);
            if (i % 10 == 0) scripts_.emplace_back(&o.addComponent<BenchScript>());
            objects.push_back(&o);
        }
    }
    std::string check(long frames) const override {
        long ticks = 0;
        for (const Ref<BenchScript>& script : scripts_)
            if (script) ticks += script->ticks;  // a lost script loses its ticks
        const long expected = 1000 * frames;
        return ticks == expected ? "" : describe("sum of ticks", expected, ticks);
    }

private:
    std::vector<Ref<BenchScript>> scripts_;
};

// ---- w2: tag searches ----

class BenchTagSearch final : public Behaviour {
    DIGSITE_COMPONENT(BenchTagSearch)
public:
    long* found = nullptr;

    void Update() override {
        const std::vector<GameObject*> snow = engine().findWithTag("SNOW");
        const std::vector<GameObject*> snoww = engine().findWithTag("SNOWW");
        *found += static_cast<long>(snow.size() + snoww.size());
    }
};

class TagSearchWorkload final : public FrameWorkload {
public:
    void build(Engine& engine, GameObject& container) override {
        for (int i = 0; i < 1000; ++i)
            engine.createObject(numbered("p", i), &container).setTag(i < 500 ? "SNOW" : "SNOWW");
        container.addComponent<BenchTagSearch>().found = &found_;
    }
    std::string check(long frames) const override {
        const long expected = 1000 * frames;
        return found_ == expected ? "" : describe("objects found", expected, found_);
    }

private:
    long found_ = 0;
};

// ---- w3: ping-pong tweens ----

// Tweens one property of its object back and forth for ever, counting completions.
class BenchPingPong final : public Behaviour {
    DIGSITE_COMPONENT(BenchPingPong)
public:
    int property = 0;  // 0 position, 1 rotation, 2 scale
    long* completions = nullptr;

    void startLeg() {
        constexpr float kSeconds = 2.0f;
        Tweener::Options options;
        options.owner = handle();
        options.onComplete = [this] {
            *completions += 1;
            forward_ = !forward_;
            startLeg();
        };
        Tweener& tweens = engine().tweens();
        switch (property) {
            case 0:
                tweens.moveLocal(gameObject(), forward_ ? glm::vec3(1, 2, 3) : glm::vec3(0),
                                 kSeconds, std::move(options));
                break;
            case 1:
                tweens.rotateLocal(gameObject(), forward_ ? glm::vec3(0, 180, 90) : glm::vec3(0),
                                   kSeconds, std::move(options));
                break;
            default:
                tweens.scaleLocal(gameObject(), forward_ ? glm::vec3(2) : glm::vec3(1), kSeconds,
                                  std::move(options));
                break;
        }
    }

private:
    bool forward_ = true;
};

class TweensWorkload final : public FrameWorkload {
public:
    void build(Engine& engine, GameObject& container) override {
        std::vector<BenchPingPong*> movers;
        for (int k = 0; k < kTweens; ++k) {
            auto& p =
                engine.createObject(numbered("t", k), &container).addComponent<BenchPingPong>();
            p.property = k % 3;
            p.completions = &completions_[k];
            movers.push_back(&p);
        }
        // Tween k must start having run (k mod 100) frames already. The engine has no way to
        // start a tween part-way, so they really run: the longest-running group starts first
        // and the tweener advances one frame between groups. Only this workload has tweens,
        // so no other work is advanced by it.
        for (int done = 99; done >= 0; --done) {
            for (int k = done; k < kTweens; k += 100) movers[k]->startLeg();
            if (done > 0) engine.tweens().advance(kBenchFrameSeconds);
        }
    }
    std::string check(long frames) const override {
        int wrong = 0;
        std::string first;
        for (int k = 0; k < kTweens; ++k) {
            const long f = 100 - k % 100;
            const long expected = 1 + floorDiv(frames - f, 100);
            if (std::abs(completions_[k] - expected) <= 1) continue;
            if (wrong++ == 0)
                first =
                    describe(numbered("completions (+-1) of tween ", k), expected, completions_[k]);
        }
        return summarize(first, wrong, "tweens");
    }

private:
    static constexpr int kTweens = 500;
    long completions_[kTweens] = {};
};

// ---- w4: timers ----

class BenchTimers final : public Behaviour {
    DIGSITE_COMPONENT(BenchTimers)
public:
    std::vector<double> delaysSeconds;
    long* fired = nullptr;

    void Start() override {
        for (std::size_t k = 0; k < delaysSeconds.size(); ++k)
            startRoutine(timer(delaysSeconds[k], &fired[k]));
    }

private:
    Routine timer(double delaySeconds, long* count) {
        for (;;) {
            co_await seconds(delaySeconds);
            *count += 1;
        }
    }
};

class TimersWorkload final : public FrameWorkload {
public:
    void build(Engine&, GameObject& container) override {
        auto& timers = container.addComponent<BenchTimers>();
        for (int k = 0; k < kRoutines; ++k) timers.delaysSeconds.push_back(delay(k));
        timers.fired = fired_;
    }
    std::string check(long frames) const override {
        int wrong = 0;
        std::string first;
        for (int k = 0; k < kRoutines; ++k) {
            const long q = static_cast<long>(std::floor(50.0 * delay(k)));
            const long low = frames / (q + 1) - 1;
            const long high = frames / q + 1;
            if (fired_[k] >= low && fired_[k] <= high) continue;
            if (wrong++ == 0) {
                std::ostringstream s;
                s << "timer " << k << " fired " << fired_[k] << " times, expected " << low << ".."
                  << high;
                first = s.str();
            }
        }
        return summarize(first, wrong, "timers");
    }

private:
    static constexpr int kRoutines = 300;
    static double delay(int k) { return 0.1 + 4.9 * k / 299.0; }
    long fired_[kRoutines] = {};
};

// ---- w5: triggers ----

constexpr int kGridX = 50;
constexpr int kGridZ = 40;
constexpr int kMovers = 50;

glm::dvec3 gridBox(int i, int j) {
    return {-100.0 + 4.0 * (i + 0.5), 0.0, -100.0 + 5.0 * (j + 0.5)};
}

// Mover m on its circle: radius 5 + 1.9 m at 10 m/s, phase 2 pi m / 50.
glm::dvec3 moverAt(int m, double t) {
    const double radius = 5.0 + 1.9 * m;
    const double angle = 10.0 / radius * t + 2.0 * std::numbers::pi * m / kMovers;
    return {radius * std::cos(angle), 0.0, radius * std::sin(angle)};
}

class BenchMover final : public Behaviour {
    DIGSITE_COMPONENT(BenchMover)
public:
    int index = 0;
    double t = 0.0;
    long enters = 0;

    void FixedUpdate() override {
        t += time().deltaTime;  // the fixed step inside FixedUpdate
        gameObject().setPosition(glm::vec3(moverAt(index, t)));
    }
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().compareTag("Grid")) ++enters;
    }
};

class TriggersWorkload final : public FrameWorkload {
public:
    void build(Engine& engine, GameObject& container) override {
        // No ground: the workload is boxes against boxes and nothing else.
        BulletWorldSettings settings;
        settings.groundPlane = false;
        if (!engine.physics()) engine.setPhysics(std::make_unique<BulletWorld>(engine, settings));
        for (int i = 0; i < kGridX; ++i)
            for (int j = 0; j < kGridZ; ++j) {
                GameObject& box = engine.createObject(numbered("g", i * kGridZ + j), &container);
                box.setTag("Grid");
                box.setPosition(glm::vec3(gridBox(i, j)));
                auto& collider = box.addComponent<BoxCollider>();
                collider.isTrigger = true;
                collider.size = glm::vec3(1.0f);
            }
        for (int m = 0; m < kMovers; ++m) {
            GameObject& mover = engine.createObject(numbered("m", m), &container);
            mover.setPosition(glm::vec3(moverAt(m, 0.0)));
            mover.addComponent<Rigidbody>().isKinematic = true;
            auto& collider = mover.addComponent<BoxCollider>();
            collider.isTrigger = true;
            collider.size = glm::vec3(2.0f);
            auto& script = mover.addComponent<BenchMover>();
            script.index = m;
            movers_.emplace_back(&script);
        }
    }
    std::string check(long frames) const override {
        long enters = 0;
        for (const Ref<BenchMover>& mover : movers_)
            if (mover) enters += mover->enters;
        const long expected = analyticEnters(frames);
        const long slack = 50 + expected / 100;
        if (std::abs(enters - expected) <= slack) return "";
        std::ostringstream s;
        s << "enter events on grid boxes: expected " << expected << " +- " << slack << ", saw "
          << enters;
        return s.str();
    }

    // Enters a mover would see if boxes were tested exactly at every step: the grid box it
    // strictly overlaps (at most one: the grid is wider than the overlap), when that differs
    // from the previous step's and is not none.
    static long analyticEnters(long steps) {
        long enters = 0;
        for (int m = 0; m < kMovers; ++m) {
            int previous = -1;
            double t = 0.0;
            for (long s = 0; s < steps; ++s) {
                t += kBenchFrameSeconds;
                const glm::dvec3 p = moverAt(m, t);
                const int i = static_cast<int>(std::floor((p.x + 100.0) / 4.0));
                const int j = static_cast<int>(std::floor((p.z + 100.0) / 5.0));
                int current = -1;
                if (i >= 0 && i < kGridX && j >= 0 && j < kGridZ) {
                    const glm::dvec3 d = p - gridBox(i, j);
                    if (std::abs(d.x) < 1.5 && std::abs(d.z) < 1.5) current = i * kGridZ + j;
                }
                if (current != -1 && current != previous) ++enters;
                previous = current;
            }
        }
        return enters;
    }

private:
    std::vector<Ref<BenchMover>> movers_;
};

// ---- the run ----

std::vector<std::string> workloadsOf(std::string_view run) {
    if (run == "idle") return {};
    if (run == "all") return {"w1", "w2", "w3", "w4", "w5"};
    return {std::string(run)};
}

bool isRunName(std::string_view name) {
    return name == "idle" || name == "all" || makeFrameWorkload(name) != nullptr;
}

}  // namespace

// Linux lets a process reset its own peak, so each run in one command reports its own peak
// rather than the largest so far; where that is refused the figure is the whole process's peak.
void resetPeakRss() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

long peakRssKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::unique_ptr<FrameWorkload> makeFrameWorkload(std::string_view name) {
    if (name == "w1") return std::make_unique<ScriptsWorkload>();
    if (name == "w2") return std::make_unique<TagSearchWorkload>();
    if (name == "w3") return std::make_unique<TweensWorkload>();
    if (name == "w4") return std::make_unique<TimersWorkload>();
    if (name == "w5") return std::make_unique<TriggersWorkload>();
    return nullptr;
}

FrameRunResult runFrameWorkload(std::string_view run, int frames) {
    FrameRunResult result;
    result.name = std::string(run);
    if (!isRunName(run)) {
        result.failures.push_back("unknown workload \"" + result.name + "\"");
        return result;
    }
    const std::vector<std::string> names = workloadsOf(run);
    // Declared before the engine: scripts count into the workloads until the engine is gone.
    std::vector<std::unique_ptr<FrameWorkload>> workloads;
    resetPeakRss();
    auto engine = std::make_unique<Engine>();
    GameObject& root = engine->createDetached("Bench");
    for (const std::string& name : names) {
        workloads.push_back(makeFrameWorkload(name));
        workloads.back()->build(*engine, engine->createObject(name, &root));
    }
    engine->attach(root);

    for (int i = 0; i < kBenchWarmupFrames; ++i) engine->runFrame(kBenchFrameSeconds);
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) engine->runFrame(kBenchFrameSeconds);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - begin;
    result.fps = wall.count() > 0.0 ? frames / wall.count() : 0.0;
    result.rssKib = peakRssKib();

    const long allFrames = static_cast<long>(kBenchWarmupFrames) + frames;
    for (std::size_t i = 0; i < workloads.size(); ++i)
        if (std::string failure = workloads[i]->check(allFrames); !failure.empty())
            result.failures.push_back(names[i] + ": " + failure);
    // A script fault ends its hook early; the counts usually show it, the log always does.
    for (const std::string& line : engine->log().lines())
        if (line.rfind("ERROR", 0) == 0) {
            result.failures.push_back("engine log: " + line);
            break;
        }
    return result;
}

int runBenchFrame(const std::string& workloads, int frames, std::ostream& out, std::ostream& err) {
    if (frames <= 0) {
        err << "bench frame: FRAMES must be a positive number, got " << frames << "\n";
        return 2;
    }
    std::vector<std::string> runs;
    std::stringstream list(workloads);
    for (std::string name; std::getline(list, name, ',');) {
        if (!isRunName(name)) {
            err << "bench frame: unknown workload \"" << name << "\" in \"" << workloads
                << "\" (use idle, all or a comma list of w1 w2 w3 w4 w5)\n";
            return 2;
        }
        runs.push_back(name);
    }
    if (runs.empty() || workloads.back() == ',') {
        err << "bench frame: no workload in \"" << workloads << "\"\n";
        return 2;
    }
    bool failed = false;
    for (const std::string& run : runs) {
        const FrameRunResult result = runFrameWorkload(run, frames);
        if (!result.failures.empty()) {
            failed = true;
            for (const std::string& f : result.failures) err << run << " FAILED: " << f << "\n";
            continue;
        }
        out << result.name << " " << std::fixed << std::setprecision(1) << result.fps << " "
            << result.rssKib << "\n"
            << std::flush;
    }
    return failed ? 1 : 0;
}

int runBenchFrame(const std::string& workloads, int frames) {
    return runBenchFrame(workloads, frames, std::cout, std::cerr);
}

}  // namespace digsite
