// The guider's watch over its star: how long the star has been missing from the guide frames (a
// cloud that passes, or one that does not), and whether the corrections move it the wrong way (an
// axis wired the other way round). Used by the correction step of guiding and self-guiding.
#pragma once
#include <cstdint>
#include <string>

// A star missing from every guide frame for 10 s is reported in the guiding window with a beep;
// one missing for 60 s ends guiding. Counted on the program's clock from the first frame without
// it, so a cloud of a minute still lets guiding pick the star up again.
constexpr int64_t STAR_MISSING_WARN_MS = 10000;
constexpr int64_t STAR_MISSING_LIMIT_MS = 60000;

// A runaway: this many corrections in a row on one axis, each followed by an error larger by at
// least half the move it asked for, with the error then at least RUNAWAY_MIN_ERROR (thousandths
// of a pixel). A correct axis with drift or noise never grows like that; a reversed one doubles
// the error with every pulse. Pulses asking for less than RUNAWAY_MIN_MOVE (the measurement's
// resolution) are not judged.
constexpr int RUNAWAY_CORRECTIONS = 3;
constexpr int32_t RUNAWAY_MIN_ERROR = 500;
constexpr int32_t RUNAWAY_MIN_MOVE = 100;

enum class GuideAxis { RA, Dec };
enum class MissingStar { Waiting, Warn, GiveUp };

// A new reference: nothing missing, no correction to judge, an empty status line.
void reset_guide_watch();
// The reference moved (the field switch of self-guiding): earlier corrections are not judged.
void forget_corrections();

// A guide frame without the star at NOW_MS: Warn once when it has been missing for
// STAR_MISSING_WARN_MS, GiveUp at STAR_MISSING_LIMIT_MS, else Waiting. Sets the status line.
MissingStar star_missing(int64_t now_ms);
// A guide frame with the star at NOW_MS.
void star_seen(int64_t now_ms);

// Judges the last pulse on AXIS by the ERROR measured now; true on a runaway.
bool runaway(GuideAxis axis, int32_t error);
// The pulse sent on AXIS for ERROR, expected to bring the star MOVE thousandths of a pixel
// towards the reference (0: no pulse).
void pulse_sent(GuideAxis axis, int32_t error, int32_t move);

// What the guider says (message 50) when it gives up.
std::string star_lost_text();
std::string runaway_text(GuideAxis axis);
