/*
 * Keeps one program-wide GuideRecord that collects each run's frames, training moves and summary,
 * numbers and times the frames, and feeds star frames into running statistics. Each entry goes to
 * the guide log before the graph is refreshed. begin_run ends any open run first, and a frame
 * arriving with no run open starts a guiding run itself.
 */
#include "guide_record.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "guide_graph.h"
#include "guide_log.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "star/box_flux.h"

namespace {
GuideRecord record;
}

GuideRecord& guide_record()
{
    return record;
}

void reset_guide_record()
{
    record = GuideRecord();
}

void star_figures(const PlaneView& plane, int x, int y, int half_side, int background, GuideFrame& f)
{
    // Negative box flux is clamped to zero, and the peak starts at 0 and counts only samples
    // inside the plane. Example: half_side 2 gives a 25-sample box, and mass 900 over background
    // 10 gives SNR 900/sqrt(1150), about 26.5.
    f.star_mass = static_cast<double>(std::max<int64_t>(0, box_flux(plane, x, y, half_side, background)));
    int peak = 0;
    for (int r = y - half_side; r <= y + half_side; ++r)
        for (int k = x - half_side; k <= x + half_side; ++k)
            if (plane.contains(k, r))
                peak = std::max(peak, plane.at(k, r) - background);
    f.peak = peak;
    const double box = (2 * half_side + 1) * (2 * half_side + 1);
    f.snr = f.star_mass / std::sqrt(std::max(1.0, f.star_mass + box * background));
}

const char* drop_reason(int error_code)
{
    switch (error_code) {
    case DROP_NO_STAR: return "No star found";
    case DROP_TOO_FAINT: return "Star too faint";
    case DROP_MEASUREMENT_FAILED: return "Star measurement failed";
    default: return "Star lost";
    }
}

TrainingSummary training_summary(const std::vector<TrainingMove>& moves, int T)
{
    // The same positions and formulas as the training's own results, in tenths and without
    // truncation: the positions before each step and after the last.
    TrainingSummary s;
    // Any count other than exactly eight moves yields all zeros, and a T of zero or less divides
    // by 1.
    if (moves.size() != 8)
        return s;
    const double t = T > 0 ? T : 1;
    double x[6], y[6];
    // y[1] is the start and y[2..5] are the positions after steps 1 to 4; x[1..5] are the
    // positions after steps 4 to 8; index 0 is unused.
    for (int i = 1; i <= 5; ++i) {
        y[i] = i == 1 ? moves[0].y0 : moves[i - 2].y1;
        x[i] = moves[i + 2].x1;
    }
    s.rate_x = (std::fabs(x[2] - x[3]) + std::fabs(x[4] - x[5])) / (2 * t);
    s.backlash_x = (std::fabs(x[1] - x[5]) + std::fabs(x[2] - x[4])) / (2 * t);
    s.rate_y = std::max(std::fabs(y[2] - y[3]), std::fabs(y[4] - y[5])) / t;
    s.backlash_y = std::max(std::fabs(y[2] - y[4]), std::fabs(y[1] - y[5])) / t;
    return s;
}

double GuideRecord::now_seconds() const
{
    return static_cast<double>(services().clock->now_us() - run_start_us_) / 1e6;
}

void GuideRecord::begin_run(GuideRunKind kind, int exposure_ms)
{
    // Closes the previous run's log section first; this does nothing when no run is open.
    end_run();
    running_ = true;
    kind_ = kind;
    run_start_us_ = services().clock->now_us();   // read without moving the clock on
    frames_in_run_ = 0;
    run_stats_.clear();
    // Only training clears the moves and summary, so a guiding run keeps the last training's.
    if (kind == GuideRunKind::Training) {
        moves_.clear();
        summary_.reset();
    }
    guide_log_begin_run(kind, exposure_ms);
    refresh_guide_graph();
}

void GuideRecord::frame(GuideFrame f)
{
    if (!running_)
        begin_run(GuideRunKind::Guiding, 0);
    f.number = ++frames_in_run_;
    f.seconds = now_seconds();
    // Frames without a star are kept and logged but leave the statistics alone.
    if (f.star)
        run_stats_.add(f.error);
    frames_.push_back(f);
    while (frames_.size() > KEPT_FRAMES)
        frames_.pop_front();
    guide_log_frame(f);
    refresh_guide_graph();
}

void GuideRecord::event(const std::string& text)
{
    std::string line = text;
    // A newline would split the INFO entry across log lines.
    std::replace(line.begin(), line.end(), '\n', ' ');
    guide_log_info(line);
}

void GuideRecord::training_move(const TrainingMove& move)
{
    moves_.push_back(move);
    guide_log_training_move(move);
    refresh_guide_graph();
}

void GuideRecord::training_done(const TrainingSummary& summary, const TrainingResults& part)
{
    summary_ = summary;
    guide_log_training_done(moves_, summary, part);
    refresh_guide_graph();
}

void GuideRecord::end_run()
{
    if (!running_)
        return;
    running_ = false;
    guide_log_end_run(kind_);
    refresh_guide_graph();
}

void GuideRecord::clear()
{
    frames_.clear();
    run_stats_.clear();
}
