// Runtime figures: signal delivery and the task phase under load.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

}  // namespace
