#include "program_beat.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "program_inbox.h"

struct ProgramBeat::Shared {
    std::mutex mutex;
    std::condition_variable stopped;
    bool running = true;
    std::thread timer;
};

ProgramBeat::ProgramBeat(int period_ms, std::function<void()> tick) : shared_(std::make_shared<Shared>())
{
    // The posted tick holds the shared state, not the beat, and checks on the program's thread
    // that the beat still lives (the destructor runs there too).
    auto on_program = [shared = shared_, tick = std::move(tick)] {
        if (shared->running)
            tick();
    };
    shared_->timer = std::thread([shared = shared_, period_ms, on_program] {
        std::unique_lock lock(shared->mutex);
        while (!shared->stopped.wait_for(lock, std::chrono::milliseconds(period_ms), [&] { return !shared->running; }))
            post_to_program(on_program);
    });
}

ProgramBeat::~ProgramBeat()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->running = false;
    }
    shared_->stopped.notify_all();
    shared_->timer.join();
}
