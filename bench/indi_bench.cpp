// The round trip of a guide pulse through the INDI client on loopback: from the program's send
// of TELESCOPE_TIMED_GUIDE_NS to the telescope simulator's acknowledgement taken on the program's
// thread (through the inbox). Starts its own indiserver on a free port.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "indi/indi_server_link.h"
#include "platform/program_inbox.h"
#include "support/indi_server.h"

namespace {
constexpr const char* MOUNT = IndiServerProcess::MOUNT;
constexpr const char* GUIDE = "TELESCOPE_TIMED_GUIDE_NS";

// Takes the posted reports until DONE, for at most five seconds.
template <class F>
bool until(F done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        run_posted_work();
        if (done())
            return true;
        std::this_thread::yield();
    }
    return false;
}

void BM_guide_pulse_round_trip(benchmark::State& state)
{
    IndiServerProcess server;
    IndiServerLink link;
    std::string error;
    if (!server.start(error) || !link.connect("127.0.0.1", server.port(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    until([&] { return link.state(MOUNT, "CONNECTION") != PropertyState::Missing; });
    link.connect_device(MOUNT);
    if (!until([&] { return link.state(MOUNT, GUIDE) != PropertyState::Missing; })) {
        state.SkipWithError("the simulator has no timed guiding");
        return;
    }
    bool north = true;
    for (auto _ : state) {
        const uint64_t before = link.reports(MOUNT, GUIDE);
        link.send_numbers(MOUNT, GUIDE, {{"TIMED_GUIDE_N", north ? 10 : 0}, {"TIMED_GUIDE_S", north ? 0 : 10}});
        until([&] { return link.reports(MOUNT, GUIDE) > before; });
        state.PauseTiming();
        until([&] { return link.state(MOUNT, GUIDE) != PropertyState::Busy; });
        north = !north;
        state.ResumeTiming();
    }
}
}

BENCHMARK(BM_guide_pulse_round_trip)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_MAIN();
