// Runtime figures: signal delivery, the task phase under load and dependency resolution.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/di/container.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/tasks.hpp"

namespace {

using namespace tessaline::engine;

struct Scored {
    int points = 0;
};

// One fire of a declared signal to N handlers.
void BM_SignalFire(benchmark::State& state) {
    signals::SignalBus bus;
    bus.DeclareSignal<Scored>();
    std::vector<signals::Subscription> subs;
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i)
        subs.push_back(bus.Subscribe<Scored>([&sum](const Scored& s) { sum += s.points; }));
    Scored payload{1};
    for (auto _ : state) {
        bus.Fire(payload);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SignalFire)->Arg(0)->Arg(1)->Arg(8)->Arg(64);

tasks::Task<void> WaitOnce(int ms, long* resumed) {
    co_await tasks::Delay(ms);
    ++*resumed;
}

// One frame that resumes 10,000 delays that all fall due in it (the frames before it are not timed).
void BM_ResumeDelaysInOneFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    long resumed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto loop = std::make_unique<loop::FrameLoop>(std::make_unique<loop::ManualFrameClock>());
        for (int i = 0; i < count; ++i) WaitOnce(16, &resumed).Forget();  // due in the first frame
        state.ResumeTiming();
        loop->RunFrame();
        state.PauseTiming();
        loop.reset();
        state.ResumeTiming();
    }
    if (resumed != static_cast<long>(count) * static_cast<long>(state.iterations()))
        state.SkipWithError("not every delay resumed");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ResumeDelaysInOneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame in which 10,000 delays are pending and none is due (the cost of checking them).
void BM_PendingDelaysNotDue(benchmark::State& state) {
    loop::FrameLoop loop(std::make_unique<loop::ManualFrameClock>());
    long resumed = 0;
    for (int i = 0; i < state.range(0); ++i) WaitOnce(1000000000, &resumed).Forget();
    for (auto _ : state) loop.RunFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PendingDelaysNotDue)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A component's Inject of six dependencies from a sub-container, the dependencies bound in its parent among N
// other bindings (a game container holds a few hundred).
template <int K>
struct Filler {};
template <int K>
struct Dep {};
struct Needs6 {
    using Dependencies = di::Deps<Dep<0>, Dep<1>, Dep<2>, Dep<3>, Dep<4>, di::Optional<Dep<5>>>;
    void Inject(std::shared_ptr<Dep<0>>, std::shared_ptr<Dep<1>>, std::shared_ptr<Dep<2>>, std::shared_ptr<Dep<3>>,
                std::shared_ptr<Dep<4>>, std::shared_ptr<Dep<5>>) {}
};

template <int... Ks>
void BindFillers(di::Container& c, std::integer_sequence<int, Ks...>) {
    (c.Bind<Filler<Ks>>().FromInstance(std::make_shared<Filler<Ks>>()), ...);
}

void BM_InjectSixFromTheParent(benchmark::State& state) {
    di::Container root;
    if (state.range(0) > 0) BindFillers(root, std::make_integer_sequence<int, 256>{});
    root.Bind<Dep<0>>().FromInstance(std::make_shared<Dep<0>>());
    root.Bind<Dep<1>>().FromInstance(std::make_shared<Dep<1>>());
    root.Bind<Dep<2>>().FromInstance(std::make_shared<Dep<2>>());
    root.Bind<Dep<3>>().FromInstance(std::make_shared<Dep<3>>());
    root.Bind<Dep<4>>().FromInstance(std::make_shared<Dep<4>>());
    auto child = root.CreateSubContainer();
    if (state.range(0) > 0) BindFillers(*child, std::make_integer_sequence<int, 64>{});
    Needs6 target;
    for (auto _ : state) child->Inject(target);
    state.counters["bindings"] = state.range(0) > 0 ? 256 + 64 + 5 : 5;
}
BENCHMARK(BM_InjectSixFromTheParent)->Arg(0)->Arg(1);

}  // namespace
