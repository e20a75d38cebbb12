// A beat for work that goes on while the program waits for the user (a focuser move held by its
// button): while a beat lives, its tick runs on the program's thread every period of real time.
// A thread of its own only keeps the time; the tick is posted to the program's inbox
// (program_inbox.h), so it runs where posted work runs and touches program state there alone.
#pragma once
#include <functional>
#include <memory>

class ProgramBeat {
public:
    ProgramBeat(int period_ms, std::function<void()> tick);
    // Stops the beat; a tick already posted does not run any more.
    ~ProgramBeat();
    ProgramBeat(const ProgramBeat&) = delete;
    ProgramBeat& operator=(const ProgramBeat&) = delete;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};
