// Physics under the trigger load of a level: kinematic trigger bodies circling over a field of
// static box triggers.
//
// BM_TriggerStep times one physics step alone (the movers are placed as their scripts would
// place them, then the world steps) for 500 .. 20,000 static triggers over a 200 x 200 m
// area, and fits the growth; BM_TriggerStepFarStatics adds triggers that nothing comes near,
// to show what unrelated markers cost. BM_TriggerWorkloadFrame runs the w5 frame workload of the
// frame bench as whole engine frames and fails unless the enter count matches the analytic
// count.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace digsite {
namespace {

constexpr float kStep = 0.02f;
constexpr int kMovers = 50;
constexpr double kPi = 3.14159265358979323846;

// Mover m circles at 10 m/s on radius 5 + 1.9 m, starting at phase 2 pi m / 50.
struct Circle {
    double radius, angularSpeed, phase;
    explicit Circle(int m)
        : radius(5.0 + 1.9 * m), angularSpeed(10.0 / radius), phase(2.0 * kPi * m / kMovers) {}
    glm::vec3 at(double t) const {
        const double a = angularSpeed * t + phase;
        return {float(radius * std::cos(a)), 0.0f, float(radius * std::sin(a))};
    }
};

// Counts its enters with grid boxes; moves itself along its circle each fixed step.
class CircleMover final : public Component {
    DIGSITE_COMPONENT(CircleMover)
public:
    explicit CircleMover(int m) : circle(m) {}
    void FixedUpdate() override {
        t += engine().time().deltaTime;
        gameObject().setPosition(circle.at(t));
    }
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().compareTag("Grid")) ++enters;
    }
    Circle circle;
    double t = 0.0;
    long enters = 0;
};

struct Grid {
    int columns, rows;
    float dx, dz;
    // n boxes spread over the 200 x 200 area, as near square cells as n allows.
    explicit Grid(int n) {
        columns = std::max(1, int(std::lround(std::sqrt(double(n)))));
        rows = (n + columns - 1) / columns;
        dx = 200.0f / columns;
        dz = 200.0f / rows;
    }
    Grid(int c, int r) : columns(c), rows(r), dx(200.0f / c), dz(200.0f / r) {}
    glm::vec3 at(int i, int j) const { return {-100 + dx * (i + 0.5f), 0, -100 + dz * (j + 0.5f)}; }
};

BoxCollider& addTrigger(GameObject& o, float halfExtent) {
    auto& c = o.addComponent<BoxCollider>();  // live at once: change it through the setters
    c.setSize(glm::vec3(2 * halfExtent));
    c.setTrigger(true);
    return c;
}

// Static boxes of half-extent 0.5 tagged "Grid", and 50 kinematic movers of half-extent 1.
std::vector<CircleMover*> buildTriggerField(Engine& engine, GameObject& container, const Grid& grid,
                                            int count) {
    int made = 0;
    for (int i = 0; i < grid.columns && made < count; ++i)
        for (int j = 0; j < grid.rows && made < count; ++j, ++made) {
            GameObject& box = engine.createObject("Box" + std::to_string(made), &container);
            box.setTag("Grid");
            box.setPosition(grid.at(i, j));
            addTrigger(box, 0.5f);
        }
    std::vector<CircleMover*> movers;
    for (int m = 0; m < kMovers; ++m) {
        GameObject& mover = engine.createObject("Mover" + std::to_string(m), &container);
        auto& mc = mover.addComponent<CircleMover>(m);
        mover.setPosition(mc.circle.at(0.0));
        mover.addComponent<Rigidbody>().setKinematic(true);
        addTrigger(mover, 1.0f);
        movers.push_back(&mc);
    }
    return movers;
}

void BM_TriggerStep(benchmark::State& state) {
    const int count = int(state.range(0));
    Engine engine;
    engine.setPhysics(std::make_unique<BulletWorld>(engine));
    GameObject& container = engine.createObject("Triggers");
    const std::vector<CircleMover*> movers =
        buildTriggerField(engine, container, Grid(count), count);
    PhysicsSystem& world = *engine.physics();
    double t = 0.0;
    const auto oneStep = [&] {
        t += kStep;
        for (CircleMover* m : movers) m->gameObject().setPosition(m->circle.at(t));
        world.step(kStep);
        engine.deliverTriggerEvents();
    };
    for (int i = 0; i < 50; ++i) oneStep();
    for (auto _ : state) oneStep();
    long enters = 0;
    for (CircleMover* m : movers) enters += m->enters;
    state.counters["enters_per_step"] =
        benchmark::Counter(double(enters) / double(state.iterations() + 50));
    state.SetComplexityN(count);
}
BENCHMARK(BM_TriggerStep)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oNLogN);

// The w5 field plus n static triggers far from every mover: what unrelated markers cost.
void BM_TriggerStepFarStatics(benchmark::State& state) {
    const int far = int(state.range(0));
    Engine engine;
    engine.setPhysics(std::make_unique<BulletWorld>(engine));
    GameObject& container = engine.createObject("Triggers");
    const std::vector<CircleMover*> movers =
        buildTriggerField(engine, container, Grid(50, 40), 2000);
    GameObject& elsewhere = engine.createObject("Elsewhere");
    const Grid farGrid(far);
    for (int k = 0; k < far; ++k) {
        GameObject& box = engine.createObject("Far" + std::to_string(k), &elsewhere);
        box.setPosition(farGrid.at(k / farGrid.rows, k % farGrid.rows) + glm::vec3(10000, 0, 0));
        addTrigger(box, 0.5f);
    }
    PhysicsSystem& world = *engine.physics();
    double t = 0.0;
    const auto oneStep = [&] {
        t += kStep;
        for (CircleMover* m : movers) m->gameObject().setPosition(m->circle.at(t));
        world.step(kStep);
        engine.deliverTriggerEvents();
    };
    for (int i = 0; i < 50; ++i) oneStep();
    for (auto _ : state) oneStep();
    state.SetComplexityN(far);
}
BENCHMARK(BM_TriggerStepFarStatics)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The analytic enters of one mover over steps 1..n: a step enters when the grid box it
// strictly overlaps (|dx| < 1.5 and |dz| < 1.5; at most one on this grid) is a box and is not
// the previous step's.
long analyticEnters(const Circle& circle, const Grid& grid, long steps) {
    long enters = 0;
    long previous = -1;
    double t = 0.0;
    for (long s = 1; s <= steps; ++s) {
        t += kStep;
        const glm::vec3 p = circle.at(t);
        const int i = int(std::floor((p.x + 100) / grid.dx));
        const int j = int(std::floor((p.z + 100) / grid.dz));
        long now = -1;
        if (i >= 0 && i < grid.columns && j >= 0 && j < grid.rows) {
            const glm::vec3 c = grid.at(i, j);
            if (std::fabs(p.x - c.x) < 1.5f && std::fabs(p.z - c.z) < 1.5f)
                now = long(i) * grid.rows + j;
        }
        if (now != -1 && now != previous) ++enters;
        previous = now;
    }
    return enters;
}

void BM_TriggerWorkloadFrame(benchmark::State& state) {
    constexpr int kWarmUp = 50;
    Engine engine;
    engine.setPhysics(std::make_unique<BulletWorld>(engine));
    GameObject& root = engine.createObject("Bench");
    GameObject& container = engine.createObject("w5", &root);
    const Grid grid(50, 40);
    const std::vector<CircleMover*> movers = buildTriggerField(engine, container, grid, 2000);
    for (int i = 0; i < kWarmUp; ++i) engine.runFrame(kStep);
    for (auto _ : state) engine.runFrame(kStep);

    const long steps = long(state.iterations()) + kWarmUp;
    long counted = 0, expected = 0;
    for (CircleMover* m : movers) {
        counted += m->enters;
        expected += analyticEnters(m->circle, grid, steps);
    }
    state.counters["enters"] = double(counted);
    state.counters["expected"] = double(expected);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (std::fabs(double(counted - expected)) > 50 + 0.01 * double(expected))
        state.SkipWithError("enter count is off the analytic count");
}
BENCHMARK(BM_TriggerWorkloadFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace digsite
