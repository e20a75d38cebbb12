/*
 * Models where the star sits on the sensor, where the focuser is, what the mount points at and how
 * clear the sky is, all as functions of a clock time in microseconds. mount_params turns
 * configuration into MountParams, and the constructor fixes the time origin t0_ from the clock.
 * Each mount axis and the focuser keep a time-ordered list of move segments, each carrying the
 * backlash state at its start, so state_at can replay any moment, including moments already past.
 * Slews form a similar ordered list for the pointing. An optional CSV log writes a row every
 * simulated second and at each start and stop; log_until runs before each change so that earlier
 * rows still use the old segments.
 */
#include "mount_model.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "sim_config.h"

// Each key falls back to the struct's default when it is absent. Backlash and the reversal
// interval are floored at zero and cloud transparency is clamped to 0..1. A non-positive worm
// period or GoTo rate is reset to its default, because periodic_error and pointing divide by them.
MountParams mount_params(const SimConfig& c)
{
    MountParams p;
    p.guide_rate_x = c.get("mount.guide_rate_x", p.guide_rate_x);
    p.guide_rate_y = c.get("mount.guide_rate_y", p.guide_rate_y);
    p.centre_factor = c.get("mount.centre_factor", p.centre_factor);
    p.find_factor = c.get("mount.find_factor", p.find_factor);
    p.slew_factor = c.get("mount.slew_factor", p.slew_factor);
    p.backlash_x = std::max(0.0, c.get("mount.backlash_x", p.backlash_x));
    p.backlash_y = std::max(0.0, c.get("mount.backlash_y", p.backlash_y));
    p.drift_x = c.get("mount.drift_x", p.drift_x);
    p.drift_y = c.get("mount.drift_y", p.drift_y);
    p.drift_y_reverse = std::max(0.0, c.get("mount.drift_y_reverse", p.drift_y_reverse));
    p.pe_amplitude = c.get("mount.pe_amplitude", p.pe_amplitude);
    p.pe_period = c.get("mount.pe_period", p.pe_period);
    p.pe_amplitude2 = c.get("mount.pe_amplitude2", p.pe_amplitude2);
    // The flip flags are read as numbers: any nonzero value turns them on.
    p.flip_ew = c.get("mount.flip_ew", 0) != 0;
    p.flip_ns = c.get("mount.flip_ns", 0) != 0;
    p.focus_start = c.get("mount.focus_start", p.focus_start);
    p.focus_backlash = std::max(0.0, c.get("mount.focus_backlash", p.focus_backlash));
    p.focus_fast = c.get("mount.focus_fast", p.focus_fast);
    p.focus_slow = c.get("mount.focus_slow", p.focus_slow);
    p.goto_rate = c.get("mount.goto_rate", p.goto_rate);
    p.ra_hours = c.get("mount.ra_hours", p.ra_hours);
    p.dec_degrees = c.get("mount.dec_degrees", p.dec_degrees);
    p.cloud_start = c.get("sky.cloud_start", p.cloud_start);
    p.cloud_length = c.get("sky.cloud_length", p.cloud_length);
    p.cloud_every = c.get("sky.cloud_every", p.cloud_every);
    p.cloud_transparency = std::clamp(c.get("sky.cloud_transparency", p.cloud_transparency), 0.0, 1.0);
    if (p.pe_period <= 0.0)
        p.pe_period = 480.0;
    if (p.goto_rate <= 0.0)
        p.goto_rate = 4.0;
    return p;
}

// t0_ is the clock's time at construction, and drift, periodic error and cloud times are counted
// from it. Each axis gets its own backlash, and the focuser uses the same segment model as the
// mount axes.
MountModel::MountModel(const MountParams& params, Clock& clock)
    : p_(params), clock_(clock), t0_(clock.now_us())
{
    x_.backlash = p_.backlash_x;
    y_.backlash = p_.backlash_y;
    focus_.backlash = p_.focus_backlash;
}

MountModel::~MountModel()
{
    if (log_) {
        // The last moment: now, or the end of a move the line delivers later.
        const int64_t end = std::max(clock_.now_us(), log_last_);
        log_until(end);
        // A closing row is added when the end lies past the last row written, or when every row so
        // far sits at the log's start.
        if (end > log_last_ || log_last_ == log_start_)
            log_row(end);
        std::fclose(log_);
    }
}

// Moving DISTANCE in direction SIGN first takes up the slack left by a reversal; only the rest
// moves the star. The slack is the gap between the gears: after a reversal it is as wide as the
// part of the gap the last direction had taken up, so a short move back and forth costs only its
// own length, and a reversal after a fully engaged move costs the whole backlash.
MountModel::AxisState MountModel::advance(AxisState s, double backlash, int sign, double distance)
{
    if (distance <= 0.0)
        return s;
    // On a reversal, the slack already taken in the old direction becomes the part of the gap
    // still open in the new one. Example with backlash 1.5, fully engaged (taken 1.5): a reverse
    // move of 4 sets taken to 0 and slack to 1.5, so the star moves 2.5 and taken ends at 1.5.
    if (sign != s.side) {
        s.side = sign;
        s.taken = backlash - s.taken;
    }
    const double slack = std::max(0.0, backlash - s.taken);
    const double moved = std::max(0.0, distance - slack);
    // taken is capped at the backlash, so a long move leaves the gears fully engaged. A reverse
    // move of only 1 from full engagement moves nothing and leaves taken at 1.
    s.taken = std::min(backlash, s.taken + distance);
    s.pos += sign * moved;
    return s;
}

MountModel::AxisState MountModel::Axis::state_at(int64_t t) const
{
    // upper_bound finds the first segment that starts after T, so the one before it is the latest
    // that began at or before T. This relies on segments being kept in start order.
    auto it = std::upper_bound(segments.begin(), segments.end(), t,
                               [](int64_t v, const Segment& s) { return v < s.start; });
    if (it == segments.begin())
        return AxisState{0.0, 1, backlash};   // engaged towards + at the start
    const Segment& s = *(it - 1);
    // A finished segment stops counting at its end, so any later time keeps its final position.
    // Example: rate 2 per second from 0 to 3 s, already engaged in that direction, gives pos 6 at
    // every T after 3 s.
    const int64_t until = std::min(t, s.end);
    return advance(s.at_start, backlash, s.sign, s.rate * double(until - s.start) / 1e6);
}

void MountModel::Axis::start(int64_t t, int sign, double rate)
{
    // Ending the running segment first means only the last segment can ever be open.
    stop(t);
    if (!segments.empty() && t < segments.back().end)
        t = segments.back().end;   // events of one axis never go back in time
    Segment s;
    s.start = t;
    s.sign = sign;
    s.rate = rate;
    // The start state is replayed from the earlier segments before this one is appended, so
    // backlash carries over from one move to the next.
    s.at_start = state_at(t);
    segments.push_back(s);
}

void MountModel::Axis::stop(int64_t t)
{
    if (!running())
        return;
    Segment& s = segments.back();
    // The end is never set before the start, so a segment's duration can't be negative.
    s.end = std::max(t, s.start);
}

MountModel::Axis& MountModel::axis_of(char dir, int& sign)
{
    switch (dir) {
    case 'e': sign = p_.flip_ew ? -1 : 1; return x_;
    case 'w': sign = p_.flip_ew ? 1 : -1; return x_;
    case 'n': sign = p_.flip_ns ? -1 : 1; return y_;
    // Any letter other than 'e', 'w' and 'n' is treated as 's'; start_move and stop_move check the
    // letter before calling.
    default: sign = p_.flip_ns ? 1 : -1; return y_;
    }
}

// Every rate is the axis's guide rate times the factor for RATE, and Guide uses the guide rate
// itself. Example: Centre on X with the defaults gives 2.0 × 8 = 16 pixels per second.
double MountModel::rate_of(MountAxis axis, MountRate rate) const
{
    const double base = axis == MountAxis::X ? p_.guide_rate_x : p_.guide_rate_y;
    switch (rate) {
    case MountRate::Centre: return base * p_.centre_factor;
    case MountRate::Find: return base * p_.find_factor;
    case MountRate::Slew: return base * p_.slew_factor;
    default: return base;
    }
}

void MountModel::start_move(char dir, MountRate rate, int64_t t_us)
{
    if (dir != 'n' && dir != 's' && dir != 'e' && dir != 'w')
        return;
    // Rows due before T are written first, while the old segments still describe that time; the
    // row after the start records the moment itself.
    log_until(t_us);
    int sign = 1;
    Axis& a = axis_of(dir, sign);
    // The axis is told apart by its address.
    a.start(t_us, sign, rate_of(&a == &x_ ? MountAxis::X : MountAxis::Y, rate));
    log_row(t_us);
}

bool MountModel::moving(char dir) const
{
    int sign = 1;
    const Axis& a = const_cast<MountModel*>(this)->axis_of(dir, sign);
    // A direction counts as moving only when the open segment on its axis runs with that
    // direction's sign.
    return a.running() && a.segments.back().sign == sign;
}

void MountModel::stop_move(char dir, int64_t t_us)
{
    if ((dir != 'n' && dir != 's' && dir != 'e' && dir != 'w') || !moving(dir))
        return;
    log_until(t_us);
    int sign = 1;
    axis_of(dir, sign).stop(t_us);
    log_row(t_us);
}

void MountModel::stop_all(int64_t t_us)
{
    log_until(t_us);
    // A row is written only when something actually stopped.
    const bool any = x_.running() || y_.running();
    x_.stop(t_us);
    y_.stop(t_us);
    if (any)
        log_row(t_us);
}

void MountModel::start_focus(int dir, bool fast, int64_t t_us)
{
    log_until(t_us);
    focus_.start(t_us, dir < 0 ? -1 : 1, fast ? p_.focus_fast : p_.focus_slow);
    log_row(t_us);
}

void MountModel::stop_focus(int64_t t_us)
{
    log_until(t_us);
    const bool running = focus_.running();
    focus_.stop(t_us);
    if (running)
        log_row(t_us);
}

void MountModel::slew_to(double ra_hours, double dec_degrees, int64_t t_us)
{
    double ra0 = 0, dec0 = 0;
    // The current pointing is taken before the list is trimmed, so the new slew starts from
    // wherever a slew in progress has carried the mount.
    pointing(t_us, ra0, dec0);
    // A new slew replaces one still running from where the pointing is now.
    while (!slews_.empty() && slews_.back().start > t_us)
        slews_.pop_back();
    // Slews are appended in start order, and pointing relies on this to stop at the first slew
    // still in the future.
    slews_.push_back({t_us, ra0, dec0, ra_hours, dec_degrees});
}

void MountModel::pointing(int64_t t_us, double& ra_hours, double& dec_degrees) const
{
    ra_hours = p_.ra_hours;
    dec_degrees = p_.dec_degrees;
    // Each slew that has begun is applied in turn from its own start point, so the last one begun
    // decides the result.
    for (const Slew& s : slews_) {
        if (s.start > t_us)
            break;
        double dra = s.ra1 - s.ra0;   // the short way round
        if (dra > 12) dra -= 24;
        if (dra < -12) dra += 24;
        const double ddec = s.dec1 - s.dec0;
        // The duration is the larger of the RA and Dec distances in degrees (15 per hour), divided
        // by goto_rate. Example: from 23h to 1h, dra is -22 and becomes 2 hours, which is 30
        // degrees. With a 10-degree Dec change and rate 4, the slew takes 7.5 s, and at 3 s done
        // is 0.4, giving RA 23.8h.
        const double seconds = std::max(std::fabs(dra) * 15.0, std::fabs(ddec)) / p_.goto_rate;
        const double done = seconds <= 0 ? 1.0 : std::min(1.0, double(t_us - s.start) / 1e6 / seconds);
        // Adding 24 before fmod keeps the RA within 0..24 when the path crosses zero hours
        // downward.
        ra_hours = std::fmod(s.ra0 + dra * done + 24.0, 24.0);
        dec_degrees = s.dec0 + ddec * done;
    }
}

// The worm's periodic error: its turn and a second harmonic, which starts a radian along.
double MountModel::periodic_error(double t) const
{
    // turn is the worm's angle in radians after T seconds.
    const double turn = 2.0 * M_PI * t / p_.pe_period;
    return p_.pe_amplitude * std::sin(turn) + p_.pe_amplitude2 * std::sin(2.0 * turn + 1.0);
}

SkyOffset MountModel::raw_offset(int64_t t_us) const
{
    const double t = double(t_us - t0_) / 1e6;
    SkyOffset o;
    o.x_px = p_.drift_x * t + periodic_error(t) + x_.state_at(t_us).pos;
    // A Dec drift that reverses every P seconds runs back and forth: out for P, back for P.
    const double P = p_.drift_y_reverse;
    // With P > 0, drift_time is a triangle wave: for P = 100 it is 30 at t = 30, 50 at t = 150 and
    // 0 at t = 200. With P = 0 it is the plain elapsed time.
    const double drift_time = P > 0 ? P - std::fabs(P - std::fmod(t, 2 * P)) : t;
    o.y_rows = p_.drift_y * drift_time + y_.state_at(t_us).pos;
    return o;
}

SkyOffset MountModel::offset_at(int64_t t_us)
{
    // Rows due up to the clock's time are written before the answer, so the log keeps pace with
    // what the camera asks.
    tick();
    return raw_offset(t_us);
}

SkyPointing MountModel::pointing_at(int64_t t_us)
{
    SkyPointing p;
    pointing(t_us, p.ra_hours, p.dec_degrees);
    return p;
}

double MountModel::focus_position(int64_t t_us)
{
    return p_.focus_start + focus_.state_at(t_us).pos;
}

double MountModel::transparency(int64_t t_us)
{
    // A negative start or a non-positive length means a clear sky.
    if (p_.cloud_start < 0 || p_.cloud_length <= 0)
        return 1.0;
    double t = double(t_us - t0_) / 1e6 - p_.cloud_start;
    if (t < 0)
        return 1.0;
    // Example: start 60, length 10, every 100. At t = 165 s the offset is 105, and 5 after the
    // fmod, which is inside a cloud. With every 0, only 60..70 s is cloudy.
    if (p_.cloud_every > 0)
        t = std::fmod(t, p_.cloud_every);
    return t < p_.cloud_length ? p_.cloud_transparency : 1.0;
}

bool MountModel::start_log(const std::string& path)
{
    // Starting again closes the earlier file, and the new log gets its own start and origin.
    if (log_)
        std::fclose(log_);
    log_ = std::fopen(path.c_str(), "w");
    if (!log_)
        return false;
    std::fputs("t_ms,x_px,y_px,focus_steps\n", log_);
    log_start_ = log_last_ = clock_.now_us();
    // Offsets in the rows are relative to the sky's offset at this moment, so the first row reads
    // zero.
    log_origin_ = raw_offset(log_start_);
    log_next_ = log_start_;
    // log_next_ equals the start, so this writes the row at 0 ms at once and moves log_next_ one
    // second on.
    log_until(log_start_);
    return true;
}

void MountModel::tick()
{
    log_until(clock_.now_us());
}

void MountModel::log_row(int64_t t_us)
{
    if (!log_)
        return;
    // A row asked for earlier than the last one is written at the last row's time.
    t_us = std::max(t_us, log_last_);   // rows stay in time order
    log_last_ = t_us;
    const SkyOffset o = raw_offset(t_us);
    std::fprintf(log_, "%.3f,%.4f,%.4f,%.3f\n", double(t_us - log_start_) / 1000.0, o.x_px - log_origin_.x_px,
                 o.y_rows - log_origin_.y_rows, p_.focus_start + focus_.state_at(t_us).pos);
    // Each row is flushed, so a reader of the file sees it at once.
    std::fflush(log_);
}

void MountModel::log_until(int64_t t_us)
{
    if (!log_)
        return;
    // Writes one row per whole simulated second since the log began, up to and including T.
    while (log_next_ <= t_us) {
        log_row(log_next_);
        log_next_ += 1000000;
    }
}
