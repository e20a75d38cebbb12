// Work handed to the program's thread from another thread (a device library calls back on its
// own): posted from any thread, it runs on the program's thread when the event pump drains or a
// wait takes it, so no program state is touched from elsewhere.
#pragma once
#include <functional>

// Queues WORK; any thread. The waker set below runs after the work is queued.
void post_to_program(std::function<void()> work);
// Runs the work posted so far, in the order posted; the program's thread only. Returns how much.
int run_posted_work();
// What tells an idle program that work is waiting (the window's event loop); empty: nothing, the
// work waits for the next drain. It is called on the posting thread.
void set_program_waker(std::function<void()> waker);
