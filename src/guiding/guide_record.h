// The record of guiding: every guide frame of a training or guiding run and every pulse sent for
// it pass through here, from the correction step (shared by "Start Auto-Guiding" and
// self-guiding) and from training. The record keeps the recent frames and the run's statistics
// for the guide graph, and hands every entry to the guide log.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "guide_stats.h"
#include "store/plane_view.h"
#include "training_steps.h"

enum class GuideRunKind { Training, Guiding };

// A pulse sent to the mount: the letter sent and its length; no pulse when the length is 0.
struct SentPulse {
    char letter = 0;
    int ms = 0;
};

// One guide frame of a run.
struct GuideFrame {
    int number = 0;         // from 1 in each run
    double seconds = 0;     // since the run began
    bool star = true;       // false: no usable star (nothing corrected)
    int error_code = 0;     // why not (GuideDrop), 0 with a star
    GuideError error;       // the star's offset from the reference, pixels (with a star)
    GuideError corrected;   // what the pulses were sized for: the error with the backlash added
    SentPulse ra, dec;
    double star_mass = 0;   // the star's light above the background, summed over a small box
    double peak = 0;        // its brightest sample above the background
    double snr = 0;
};

// The star's figures in F: its light above BACKGROUND in the box of (2 x HALF_SIDE + 1)^2
// samples around (X, Y), its brightest sample above the background, and a signal-to-noise figure
// of the light against its own shot noise and the background's (samples taken as counts).
void star_figures(const PlaneView& plane, int x, int y, int half_side, int background, GuideFrame& f);

// Why a frame had no usable star.
enum GuideDrop : int { DROP_NO_STAR = 1, DROP_TOO_FAINT = 2, DROP_MEASUREMENT_FAILED = 5 };
const char* drop_reason(int error_code);

// One training step: the pulse and where the star was before and after it (tenths of a pixel).
struct TrainingMove {
    int step = 0;   // 1 to 8
    char letter = 0;
    int ms = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The rates and backlash of a training in decimals, from the positions measured in tenths.
struct TrainingSummary {
    double rate_x = 0, rate_y = 0;           // pixels per second
    double backlash_x = 0, backlash_y = 0;   // pixels
};
TrainingSummary training_summary(const std::vector<TrainingMove>& moves, int T);

class GuideRecord {
public:
    // A run begins: the frames shown so far stay, the run's statistics start afresh.
    void begin_run(GuideRunKind kind, int exposure_ms);
    void frame(GuideFrame f);   // numbered and timed here
    void training_move(const TrainingMove& move);
    // Something the guider has to say about its star (missing, back, lost, running away).
    void event(const std::string& text);
    void training_done(const TrainingSummary& summary, const TrainingResults& part);
    void end_run();
    // The Clear button: no frames shown, statistics afresh.
    void clear();

    bool running() const { return running_; }
    GuideRunKind kind() const { return kind_; }
    int frames_in_run() const { return frames_in_run_; }
    const std::deque<GuideFrame>& frames() const { return frames_; }
    const RunningGuideStats& run_stats() const { return run_stats_; }
    const std::vector<TrainingMove>& moves() const { return moves_; }
    const std::optional<TrainingSummary>& summary() const { return summary_; }
    // The newest frame's star figures, for the graph's caption line.
    const GuideFrame* last_frame() const { return frames_.empty() ? nullptr : &frames_.back(); }

    // Frames kept for the graph: more than a full window shows.
    static constexpr size_t KEPT_FRAMES = 2000;

private:
    double now_seconds() const;

    bool running_ = false;
    GuideRunKind kind_ = GuideRunKind::Guiding;
    int64_t run_start_us_ = 0;
    int frames_in_run_ = 0;
    std::deque<GuideFrame> frames_;
    RunningGuideStats run_stats_;
    std::vector<TrainingMove> moves_;
    std::optional<TrainingSummary> summary_;
};

// The program's record.
GuideRecord& guide_record();
void reset_guide_record();
