/*
 * Keeps one process-wide queue of posted work under a mutex: posting appends and then wakes the
 * program, and the program's thread takes the whole queue at once and runs it in posting order.
 */
#include "program_inbox.h"

#include <deque>
#include <mutex>
#include <utility>

namespace {
struct Inbox {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    std::function<void()> waker;
};

// Never destroyed: a thread may still post while the program's statics end (a beat's timer).
Inbox& inbox()
{
    static Inbox* box = new Inbox;
    return *box;
}
}

void post_to_program(std::function<void()> work)
{
    std::function<void()> waker;
    {
        std::lock_guard lock(inbox().mutex);
        inbox().work.push_back(std::move(work));
        // The waker is copied under the lock but called after the lock is released, so a waker
        // that posts or sets the waker itself cannot deadlock.
        waker = inbox().waker;
    }
    if (waker)
        waker();
}

int run_posted_work()
{
    std::deque<std::function<void()>> taken;
    {
        std::lock_guard lock(inbox().mutex);
        taken.swap(inbox().work);
    }
    for (auto& work : taken)
        work();
    return static_cast<int>(taken.size());
}

void set_program_waker(std::function<void()> waker)
{
    std::lock_guard lock(inbox().mutex);
    inbox().waker = std::move(waker);
}
