// The telescope's focuser as the focusing code sees it: move in or out at one of two speeds until
// stopped, and the position when the focuser reports one. The LX200 port's focuser is the default;
// another (a focuser on a device server) takes its place through use_focuser().
#pragma once
#include <optional>

enum class FocusDirection { In, Out };
enum class FocusSpeed { Fast, Slow };

class Focuser {
public:
    virtual ~Focuser() = default;
    // Opens the way to the focuser when it is not open yet; false when there is none to reach.
    virtual bool connect() { return true; }
    // Starts a move; false when the focuser cannot be reached (the caller reports it).
    virtual bool start(FocusDirection direction, FocusSpeed speed) = 0;
    virtual void stop() = 0;
    // The absolute position in the focuser's steps, when it reports one.
    virtual std::optional<int> position() const { return std::nullopt; }
    // One move of exactly STEPS where the focuser can make one: nothing when it cannot (the caller
    // moves it with start and stop), false when it cannot be reached, true when the move is on.
    virtual std::optional<bool> move_exactly(FocusDirection, int /*steps*/) { return std::nullopt; }
    // Which way a move in takes the reported position: +1 to larger numbers, -1 to smaller.
    virtual int position_in_sign() const { return 1; }
};

// The focuser in use; the LX200 port's unless another was set.
Focuser& active_focuser();
// True when another focuser than the LX200 port's is in use.
bool other_focuser_in_use();
// Sets the focuser in use (nullptr: the LX200 port's again). The caller keeps it alive.
void use_focuser(Focuser* focuser);
