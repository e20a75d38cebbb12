/*
 * Builds 32768-entry lookup tables from the contrast formulas and applies them to the current
 * image. Each kernel fills the shared stretch_table, then sends the contrast_stretch command. That
 * command takes the undo copy and maps the image through the table in chunks under a progress
 * window, after which the kernel appends a history line. The table must therefore be complete
 * before the command is sent. black, white and power_str carry the dialog settings into the
 * kernels.
 */
#include "stretch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "display/histogram.h"
#include "display/window_display.h"
#include "filter_kernels.h"
#include "platform/desktop.h"
#include "platform/services.h"
#include "windows/progress_dialog.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/history.h"
#include "store/plane_copies.h"
#include "store/planes.h"

uint16_t stretch_table[STRETCH_ENTRIES];
uint32_t black = 0;
uint32_t white = 0;
double power_str = 1.0;

void reset_stretch_state()
{
    std::fill(std::begin(stretch_table), std::end(stretch_table), 0);
    black = 0;
    white = 0;
    power_str = 1.0;
}

namespace {
constexpr double TOP = 32767.0;

// The value a table entry takes from a non-negative formula result: truncated, at most 32767.
uint16_t capped(double v)
{
    // For example, 123.9 becomes 123 and 40000.0 becomes 32767.
    return v > TOP ? 32767 : static_cast<uint16_t>(static_cast<int32_t>(v));
}

std::string text_with_number(const char* format, long long n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}
}

void normal_table(uint16_t* t, uint32_t black_level, uint32_t white_level)
{
    // Levels come in as 0..255 (white up to 300) and are scaled by 128 to table indices. Black 10
    // and white 200 give low 1280, high 25600 and slope 255/190, so entry 12800 becomes 15461.
    // With white 300, high is capped at 32768 and the top entry becomes 32767 x 255/300, i.e.
    // 27851, which darkens the image.
    const int64_t low = 128 * static_cast<int64_t>(black_level);
    const int64_t high = std::min<int64_t>(128 * static_cast<int64_t>(white_level), STRETCH_ENTRIES);
    const double m = 255.0 / static_cast<double>(white_level - black_level);
    for (int64_t i = 0; i < STRETCH_ENTRIES; ++i) {
        if (i < low)
            t[i] = 0;
        else if (i < high)
            t[i] = capped(static_cast<double>(i - low) * m);
        else
            t[i] = 32767;
    }
}

void power_table(uint16_t* t, double p)
{
    // m scales the curve so that p = 2 maps entry 16384 to 16384 squared / 32768 = 8192.
    const double m = 1.0 / std::pow(32768.0, p - 1.0);
    for (int i = 0; i < STRETCH_ENTRIES; ++i)
        t[i] = capped(std::pow(static_cast<double>(i), p) * m);
}

void sine_table(uint16_t* t)
{
    // Not capped: the result stays within 0..32766, and entry 16384 maps to 16383.
    for (int i = 0; i < STRETCH_ENTRIES; ++i)
        t[i] = static_cast<uint16_t>(static_cast<int32_t>((std::sin((i - 16384) / 10432.0) + 1.0) * 16383.0));
}

void background_table(uint16_t* t, int32_t background)
{
    // With background 50, entries below 6144 become 0 and the slope is 255/207, so entry 32767
    // would give 32796 and is capped at 32767.
    const int64_t b = 128 * static_cast<int64_t>(background - 2);
    const double m = 255.0 / static_cast<double>(257 - background);
    for (int64_t i = 0; i < STRETCH_ENTRIES; ++i)
        t[i] = i < b ? 0 : capped(static_cast<double>(i - b) * m);
}

void varnel_table(uint16_t* t, uint32_t power)
{
    const double e = static_cast<double>(power);
    for (int i = 0; i < STRETCH_ENTRIES; ++i) {
        // With power 25 and f = 0.5 the entry is 32768 x 12.5 / 13, i.e. 31507.
        const double f = i / 32768.0;
        t[i] = capped(32768.0 * e * f / (f * (e - 1.0) + 1.0));
    }
}

void log_table(uint16_t* t)
{
    // Entry 0 maps to 0 and entry 32767 maps to 32761.
    for (int i = 0; i < STRETCH_ENTRIES; ++i)
        t[i] = capped(std::log(static_cast<double>(i + 1)) * 3151.0);
}

void antilog_table(uint16_t* t)
{
    for (int i = 0; i < STRETCH_ENTRIES; ++i)
        t[i] = capped(std::pow(2.71828, i / 3151.0) - 1.0);
}

void invert_table(uint16_t* t)
{
    // Entry 0 becomes 32767 and entry 32767 becomes 0.
    for (int i = 0; i < STRETCH_ENTRIES; ++i)
        t[i] = static_cast<uint16_t>(32767 - i);
}

void apply_stretch(uint16_t* plane, int begin, int end, const uint16_t* t)
{
    apply_stretch_table(plane, begin, end, t);
}

void contrast_stretch()
{
    LongOperation busy;
    WaitCursor wait(*services().desktop);
    set_progress_caption("CONTRAST STRETCH");
    progress = 0;
    auto window = std::make_unique<TProgressDialog>();
    window->Create();
    undo_save_option();
    // Ten rows, then sixteen equal chunks: together exactly width1 x height1 samples.
    const int chunk = binned ? 6580 : 26790;
    // A header-marked image keeps its first width1_10 samples, the label rows, unchanged.
    if (!is_header_marked(image_int))
        apply_stretch(image_int, 0, width1_10, stretch_table);
    for (int k = 0; k < 16; ++k) {
        window->ProgressUpdate();
        const int from = width1_10 + k * chunk;
        apply_stretch(image_int, from, from + chunk, stretch_table);
        progress += 16;
    }
    window->CloseWindow(IDCANCEL);
    window.reset();
    image_prepare();
}

namespace {
void stretch_and_record(const std::string& history)
{
    send_command(cmd::contrast_stretch);
    history_append(history);
}
}

void ContrastNormal()
{
    const uint32_t b = black, w = white;
    normal_table(stretch_table, b, w);
    // Once the table is built, black and white hold the levels as table indices; for example,
    // black 10 becomes 1280.
    black = b * 128;
    white = w * 128;
    char text[64];
    std::snprintf(text, sizeof text, "Normal Stretch : max %u ,min %u", w, b);
    stretch_and_record(text);
}

void ContrastPower()
{
    power_table(stretch_table, power_str);
    char text[64];
    std::snprintf(text, sizeof text, "Power Stretch : %1.1f", power_str);
    stretch_and_record(text);
}

void ContrastSine()
{
    sine_table(stretch_table);
    stretch_and_record("Sine Stretch");
}

void ContrastBackground()
{
    // Only a background level that leaves a positive black index and a finite slope is usable.
    const int32_t p = most_pop;
    if (p <= 2 || p > 255)
        return;
    background_table(stretch_table, p);
    black = static_cast<uint32_t>((p - 2) * 128);
    stretch_and_record(text_with_number("Background Removed : min %lld", p - 2));
}

void ContrastVarnel()
{
    varnel_table(stretch_table, white);
    stretch_and_record(text_with_number("Non-Linear Stretch : power %lld", white));
}

void logstretch()
{
    log_table(stretch_table);
    stretch_and_record("Log Stretch");
}

void antilog()
{
    antilog_table(stretch_table);
    stretch_and_record("Anti-Log Stretch");
}

void ContrastInvert()
{
    invert_table(stretch_table);
    stretch_and_record("Invert Image to Negative");
}
