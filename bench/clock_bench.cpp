// How much of a core the real clock's waits take: a wait of 20 ms on its own, with a step between
// reads (as the readout's clearing of the sensor), and the spinning loop it replaced. Compare the
// CPU time with the real time of each.
#include <benchmark/benchmark.h>

#include "qt/qt_clock.h"

namespace {
constexpr int WAIT_MS = 20;

void BM_wait_until(benchmark::State& state)
{
    QtClock clock;
    for (auto _ : state)
        clock.wait_until(clock.ticks() + WAIT_MS);
}

void BM_wait_until_with_step(benchmark::State& state)
{
    QtClock clock;
    int64_t steps = 0;
    for (auto _ : state)
        clock.wait_until(clock.ticks() + WAIT_MS, [&steps] { benchmark::DoNotOptimize(++steps); return true; });
    state.counters["steps_per_wait"] = benchmark::Counter(static_cast<double>(steps) / state.iterations());
}

void BM_spinning_loop(benchmark::State& state)
{
    QtClock clock;
    for (auto _ : state) {
        const int64_t end = clock.ticks() + WAIT_MS;
        while (clock.ticks() < end) {
        }
    }
}
}

BENCHMARK(BM_wait_until)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_wait_until_with_step)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_spinning_loop)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK_MAIN();
