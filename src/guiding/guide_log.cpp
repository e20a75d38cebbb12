/*
 * Writes the guide log through one module-level LogState: the first line written opens the file,
 * named from the local time, and each line is appended as it is made. A run goes begin, then
 * frames or training moves and training_done, then end; in_section and calibrated let the end say
 * whether a training gave results. A failed open or write sets failed, drops the file and reports
 * once, and every later line is dropped until reset_guide_log replaces the state.
 */
#include "guide_log.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>

#include "commands/messages.h"
#include "files/settings_values.h"
#include "guide_stats.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/services.h"

namespace {
constexpr const char* LOG_FOLDER = "c:\\autosave\\";
constexpr const char* VERSION = "2.0g";   // as Help > About says

struct LogState {
    std::unique_ptr<AppendFile> file;
    std::string path;
    bool failed = false;   // a write failed: said once, nothing more is written
    bool in_section = false;
    bool calibrated = false;        // the training of the open section gave its results
    // Set at each odd step by guide_log_training_move, so the even step's offsets count from where
    // that direction's first pulse started.
    TrainingMove direction_start;   // the first move of the training's current direction
};
LogState state;

std::string format(const char* pattern, ...)
{
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

std::string stamp(const std::tm& t, const char* pattern)
{
    char text[64];
    std::strftime(text, sizeof text, pattern, &t);
    return text;
}

std::string now_text()
{
    return stamp(services().clock->local_time(), "%Y-%m-%d %H:%M:%S");
}

// Sets failed first, so opened() refuses from then on and the message appears only once until
// reset_guide_log.
void give_up()
{
    state.failed = true;
    state.file.reset();
    messages(50, "The guide log " + state.path + " could not be written; guiding goes on without it.");
}

// Opens the log at its first entry: its name and first line carry the local time.
bool opened()
{
    if (state.failed)
        return false;
    if (state.file)
        return true;
    const std::tm now = services().clock->local_time();
    // The name uses the same local time as the first line, so both mark the moment of the first
    // entry.
    state.path = services().paths->native(LOG_FOLDER + stamp(now, "Skyvane_GuideLog_%Y-%m-%d_%H%M%S.txt"));
    state.file = services().files->append(state.path);
    if (!state.file) {
        give_up();
        return false;
    }
    if (!state.file->write(format("Skyvane version %s. PHD2 log version 2.5. Log enabled at %s\n\n", VERSION,
                                  stamp(now, "%Y-%m-%d %H:%M:%S").c_str()))) {
        give_up();
        return false;
    }
    return true;
}

void line(const std::string& text)
{
    // Every line goes through here; a failed write closes the log for good through give_up.
    if (opened() && !state.file->write(text + "\n"))
        give_up();
}

// "Pixel scale = ..., Binning = 1, Focal length = ... mm", with what is known.
std::string scale_line()
{
    const PixelScale scale = guide_pixel_scale(FITS_Focallen);
    // A zero, negative or non-finite focal length leaves only the binning field.
    if (!scale.known)
        return "Binning = 1";
    // The focal length is kept in inches, so 20 in prints as 508.00 mm.
    return format("Pixel scale = %.2f arc-sec/px, Binning = 1, Focal length = %.2f mm", scale.x, FITS_Focallen * 25.4);
}

const char* direction_word(char letter)
{
    if (letter == dir::n)
        return "North";
    if (letter == dir::s)
        return "South";
    if (letter == dir::e)
        return "East";
    return "West";
}

// A pulse's length and its letter in capitals; two empty fields without a pulse.
std::string pulse_fields(const SentPulse& p)
{
    // A zero or negative length prints as a lone comma, which leaves both the duration and the
    // direction column empty.
    if (p.ms <= 0)
        return ",";
    return format("%d,%c", p.ms, static_cast<char>(std::toupper(static_cast<unsigned char>(p.letter))));
}
}

std::string guide_log_path()
{
    return state.path;
}

std::string guide_mount_name()
{
    return telescope == 'b' ? "Control Box" : "LX200";
}

void guide_log_begin_run(GuideRunKind kind, int exposure_ms)
{
    // Both flags are set before any line is written, so guide_log_end_run still ends the section
    // when the log could not be written.
    state.in_section = true;
    state.calibrated = false;
    if (kind == GuideRunKind::Training) {
        line("Calibration Begins at " + now_text());
        line(scale_line());
        line("Direction,Step,dx,dy,x,y,Dist");
        return;
    }
    line("Guiding Begins at " + now_text());
    line(scale_line());
    line(format("Exposure = %d ms", exposure_ms));
    line("Mount = " + guide_mount_name() + ", connected, guiding enabled");
    line("Frame,Time,mount,dx,dy,RARawDistance,DECRawDistance,RAGuideDistance,DECGuideDistance,RADuration,"
         "RADirection,DECDuration,DECDirection,XStep,YStep,StarMass,SNR,ErrorCode");
}

void guide_log_frame(const GuideFrame& f)
{
    // A frame without a star logs only its number, time, mass, SNR and code with its reason; the
    // error and pulse columns stay empty.
    if (!f.star) {
        line(format("%d,%.3f,\"DROP\",,,,,,,,,,,,,%.0f,%.2f,%d,\"%s\"", f.number, f.seconds, f.star_mass, f.snr,
                    f.error_code, drop_reason(f.error_code)));
        return;
    }
    // The raw distance columns repeat the measured error and the guide distance columns hold the
    // corrected values; XStep and YStep stay empty and the error code is 0.
    line(format("%d,%.3f,\"Mount\",%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%s,%s,,,%.0f,%.2f,0", f.number, f.seconds, f.error.dx,
                f.error.dy, f.error.dx, f.error.dy, f.corrected.dx, f.corrected.dy, pulse_fields(f.ra).c_str(),
                pulse_fields(f.dec).c_str(), f.star_mass, f.snr));
}

void guide_log_training_move(const TrainingMove& m)
{
    // Steps count within each direction (two pulses each); offsets from where its first began.
    const bool first_of_direction = m.step % 2 == 1;
    if (first_of_direction)
        state.direction_start = m;
    const double dx = m.x1 - state.direction_start.x0, dy = m.y1 - state.direction_start.y0;
    line(format("%s,%d,%.3f,%.3f,%.3f,%.3f,%.3f", direction_word(m.letter), first_of_direction ? 1 : 2, dx, dy, m.x1,
                m.y1, std::hypot(dx, dy)));
}

void guide_log_training_done(const std::vector<TrainingMove>& moves, const TrainingSummary& summary,
                             const TrainingResults& part)
{
    // One line per direction: the angle of its two pulses' move and its rate.
    for (size_t first = 0; first + 1 < moves.size(); first += 2) {
        const TrainingMove& a = moves[first];
        const TrainingMove& b = moves[first + 1];
        const double dx = b.x1 - a.x0, dy = b.y1 - a.y0;
        const double seconds = (a.ms + b.ms) / 1000.0;
        line(format("%s calibration complete. Angle = %.1f deg, Rate = %.3f px/sec", direction_word(a.letter),
                    std::atan2(dy, dx) * 180.0 / M_PI, seconds > 0 ? std::hypot(dx, dy) / seconds : 0.0));
    }
    line(format("INFO: Rates %.2f px/sec RA, %.2f px/sec Dec; backlash %.1f px RA, %.1f px Dec", summary.rate_x,
                summary.rate_y, summary.backlash_x, summary.backlash_y));
    line(format("INFO: Training result slewx = %d, slewy = %d, backlashx = %d, backlashy = %d", part.slewx, part.slewy,
                part.backlashx, part.backlashy));
    line("Calibration complete, mount = " + guide_mount_name() + ".");
    state.calibrated = true;
}

void guide_log_info(const std::string& text)
{
    line("INFO: " + text);
}

void guide_log_end_run(GuideRunKind kind)
{
    if (!state.in_section)
        return;
    state.in_section = false;
    if (kind == GuideRunKind::Guiding)
        line("Guiding Ends at " + now_text());
    else if (!state.calibrated)
        line("INFO: Training ended without results");
    line("");
}

void close_guide_log()
{
    // Guarded on an open file because line() would otherwise open a new log just to write its
    // closing line.
    if (state.file && !state.failed)
        line("Log closed at " + now_text());
    state.file.reset();
}

void reset_guide_log()
{
    state = LogState();
}
