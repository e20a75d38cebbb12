#include "telescope_protocol.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ctime>

#include "commands/messages.h"
#include "indi_focuser.h"
#include "indi_mount.h"
#include "deep_sky_catalogue.h"
#include "sky_positions.h"
#include "files/settings_file.h"
#include "files/settings_values.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/serial_library.h"
#include "platform/services.h"

int Port;
int comfound;
int Baud, Parity, StopBits, DataBits;
char slewdir;
int slew_time;
std::string tele_speed;
std::string move_direction;
std::string focus_speed;
std::string focus_direction;
int tele_moving, tele_focussing;
std::string move_error;

namespace {
// No serial library installed: every port is missing.
class NoSerial : public SerialLibrary {
public:
    int SioReset(int, int, int) override { return SIO_NOOPEN; }
    int SioBaud(int, int) override { return SIO_BADPORT; }
    int SioParms(int, int, int, int) override { return SIO_BADPORT; }
    int SioDTR(int, char) override { return SIO_BADPORT; }
    int SioRTS(int, char) override { return SIO_BADPORT; }
    int SioPuts(int, const char*, int) override { return SIO_BADPORT; }
    int SioPutc(int, char) override { return SIO_BADPORT; }
    int SioDrain(int) override { return SIO_BADPORT; }
    int SioGets(int, char*, int) override { return SIO_BADPORT; }
    int SioRxClear(int) override { return SIO_BADPORT; }
    int SioDone(int) override { return SIO_BADPORT; }
};

SerialLibrary& sio()
{
    static NoSerial none;
    return services().serial ? *services().serial : none;
}
int64_t now_ms() { return services().clock->ticks(); }
std::time_t now_time()
{
    std::tm local = services().clock->local_time();
    return std::mktime(&local);
}
void wait_until(int64_t t) { services().clock->wait_until(t); }
void wait_ms(int64_t ms) { services().clock->wait_ms(ms); }

void puts_text(const std::string& text)
{
    sio().SioPuts(Port, text.data(), static_cast<int>(text.size()));
}

void rx_clear() { sio().SioRxClear(Port); }

// A pulse is timed from the moment its start command reaches the device, not from the moment it
// was queued: each waits until the line has carried every byte sent so far (at 300 baud one byte
// takes 33 ms, so the control box's run byte would otherwise start its relay late by the whole
// backlog). Both edges of the pulse then travel equally long, and its length is the one asked.
void drain_line() { sio().SioDrain(Port); }

// Takes up to COUNT bytes that have arrived; a negative result counts as none, and no more than
// was asked for is ever taken from the buffer.
std::string take(int count)
{
    char buf[64];
    count = std::min(count, static_cast<int>(sizeof buf));
    const int got = std::min(sio().SioGets(Port, buf, count), count);
    return got > 0 ? std::string(buf, static_cast<size_t>(got)) : std::string();
}

// The four speeds of the hand box, slowest first, as the INDI mount's rates are ordered.
int indi_speed(const std::string& speed_command)
{
    if (speed_command == "#:RG#")
        return 0;
    if (speed_command == "#:RC#")
        return 1;
    if (speed_command == "#:RM#")
        return 2;
    return 3;
}

// A GoTo through INDI to a position of date; '0' as the LX200's reply when the mount took it,
// '1' when not (its message is shown).
char indi_move_to_of_date(SkyPosition of_date, const std::string& target)
{
    if (!indi_goto(of_date.ra_hours, of_date.dec_degrees, target)) {
        comfound = 0;
        return '1';
    }
    move_error = indi_pointing_text();
    return '0';
}

// The same to a J2000 position, precessed to the program's time.
char indi_move_to(SkyPosition j2000, const std::string& target)
{
    return indi_move_to_of_date(precessed_to(j2000, julian_day(now_time())), target);
}

// A planet computed for the program's time, or a Messier or NGC object of the catalogue.
char indi_move_to_object(char type, short number)
{
    if (type == 's') {
        const auto planet = planet_position(number, julian_day(now_time()));
        return planet ? indi_move_to_of_date(*planet, planet_name(number)) : '1';
    }
    const auto object = type == 'm' ? messier_object(number) : ngc_object(number);
    if (!object) {
        move_error = (type == 'm' ? "M" : "NGC ") + std::to_string(number) + " is not in the catalogue";
        return '1';
    }
    return indi_move_to(object->j2000, object->name);
}

void beep()
{
    if (services().desktop)
        services().desktop->beep();
}

void select_port() { Port = slewcom == '1' ? 0 : 1; }

// A byte to the control box; its result goes through the error check.
bool put_box_byte(unsigned char byte)
{
    if (!comfound)
        return false;
    return ErrorCheck(sio().SioPutc(Port, static_cast<char>(byte))) >= 0;
}

bool drain_box_line()
{
    return comfound && ErrorCheck(sio().SioDrain(Port)) >= 0;
}

// Reads the reply of a GoTo or of "LI": up to 33 bytes, one more byte, and when that byte is
// not ACCEPT the text again. Returns the extra byte, 0 when none came.
char read_reply(bool goto_reply)
{
    move_error = take(33);
    char result = 0;
    if (sio().SioGets(Port, &result, 1) != 1)
        return 0;
    if (goto_reply ? result != '0' : result != 0) {
        move_error = take(33);
        rx_clear();
    }
    return result;
}
}

void reset_telescope_protocol()
{
    Port = 0;
    comfound = 0;
    Baud = Parity = StopBits = DataBits = 0;
    slewdir = 'n';
    slew_time = 0;
    tele_speed = "#:RS#";
    move_direction = "#:Mn#";
    focus_speed = "#:FF#";
    focus_direction = "#:F+#";
    tele_moving = tele_focussing = 0;
    move_error.clear();
    reset_indi_mount();
}

void load_settings_for_port(int failure_message)
{
    if (LoadINIFile(INI_FILE) != 0) {
        messages(failure_message);
        SaveINIFile(INI_FILE);
    }
    choose_focuser();
}

int ErrorCheck(int Code)
{
    if (Code >= 0)
        return Code;
    char text[32];
    std::snprintf(text, sizeof text, "ERROR %d ", Code);
    messages(50, text);
    sio().SioDone(Port);
    comfound = 0;   // later operations leave the closed port alone
    return -1;
}

int drive_check()
{
    select_port();
    ErrorCheck(sio().SioReset(Port, 1024, 1024));
    Baud = 5;
    Parity = 0;
    StopBits = 0;
    DataBits = 8;
    ErrorCheck(sio().SioBaud(Port, Baud));
    ErrorCheck(sio().SioDTR(Port, 'S'));
    ErrorCheck(sio().SioRTS(Port, 'S'));
    if (ErrorCheck(sio().SioParms(Port, Parity, StopBits, DataBits)) < 0) {
        messages(50, "Open Communications Failed");
        return 0;
    }
    return 1;
}

int interface_check()
{
    select_port();
    ErrorCheck(sio().SioReset(Port, 1024, 1024));
    Baud = 1;
    Parity = 0;
    StopBits = 0;
    DataBits = 8;
    ErrorCheck(sio().SioBaud(Port, Baud));
    if (ErrorCheck(sio().SioParms(Port, Parity, StopBits, DataBits)) < 0) {
        messages(50, "Open Communications Failed");
        return 0;
    }
    comfound = 1;
    gotcontrolbox = 1;
    return 1;
}

bool connect_mount(int settings_failure_message)
{
    // An INDI mount that failed is connected afresh.
    if (telescope == 'i' && mount_lost())
        comfound = 0;
    if (comfound)
        return true;
    load_settings_for_port(settings_failure_message);
    if (telescope == 'i') {
        // The message names what failed; the interface choice stays for the next try.
        load_indi_settings();
        comfound = indi_open(true) ? 1 : 0;
        return comfound;
    }
    if (telescope != 'b') {
        if (!drive_check()) {
            telescope = 'n';
            messages(36);
            return false;
        }
        comfound = 1;
        return true;
    }
    // Set only when the box's port really opened (interface_check does it).
    interface_check();
    return true;
}

void comm_check(bool training)
{
    connect_mount(20);
    if (training && comfound)
        gotcontrolbox = 1;
}

void close_drive()
{
    if (telescope == 'i') {
        indi_close();
        comfound = 0;
        return;
    }
    sio().SioDone(Port);
    comfound = 0;
}

void drive_slew()
{
    if (telescope == 'b') {
        interface_slew();
        return;
    }
    if (!comfound)
        return;
    if (telescope == 'i') {
        if (!indi_guide_pulse(slewdir, slew_time))
            comfound = 0;
        return;
    }
    const int64_t t0 = now_ms();
    const bool known = slewdir == 'n' || slewdir == 's' || slewdir == 'e' || slewdir == 'w';
    if (known) {
        puts_text("#:RG#");
        wait_until(t0 + 20);
        drain_line();
        const int64_t t1 = now_ms() + slew_time;
        puts_text(std::string("#:M") + slewdir + "#");
        wait_until(t1);
        puts_text(std::string("#:Q") + slewdir + "#");
        drain_line();
    }
    wait_ms(4);
}

unsigned char cb_select_byte(char letter)
{
    switch (letter) {
    case 'e': return 0x01;
    case 'n': return 0x02;
    case 's': return 0x04;
    case 'w': return 0x08;
    default: return 0x00;
    }
}

unsigned char cb_run_byte(char letter)
{
    const unsigned char select = cb_select_byte(letter);
    return select ? static_cast<unsigned char>(0x10 | select) : 0x00;
}

void interface_slew()
{
    if (!comfound)
        return;
    const int64_t t0 = now_ms();
    if (!put_box_byte(cb_select_byte(slewdir)) || !drain_box_line())
        return;
    wait_until(t0 + 1);
    const int64_t t1 = now_ms() + slew_time;
    if (!put_box_byte(cb_run_byte(slewdir)))
        return;
    wait_until(t1);
    if (!put_box_byte(0x00) || !drain_box_line())
        return;
    wait_ms(4);
}

void CB_start_move()
{
    if (!comfound)
        return;
    const int64_t t0 = now_ms();
    if (!put_box_byte(cb_select_byte(slewdir)))
        return;
    wait_until(t0 + 1);
    put_box_byte(cb_run_byte(slewdir));
}

void CB_stop_move()
{
    put_box_byte(0x00);
}

void interface_CR()
{
    if (!comfound)
        return;
    rx_clear();
    sio().SioRTS(Port, 'C');
    sio().SioDTR(Port, 'C');
    wait_ms(200);
    sio().SioRTS(Port, 'S');
    sio().SioDTR(Port, 'S');
    wait_ms(300);
    if (put_box_byte(0x0D) && put_box_byte(0x00))
        put_box_byte(0x00);
}

void start_move()
{
    if (!comfound)
        return;
    if (telescope == 'i') {
        if (!indi_start_move(move_direction.size() > 3 ? move_direction[3] : 'n', indi_speed(tele_speed)))
            comfound = 0;
        return;
    }
    rx_clear();
    puts_text(tele_speed);
    rx_clear();
    puts_text(move_direction);
}

void stop_move()
{
    tele_moving = 0;
    if (!comfound)
        return;
    if (telescope == 'i') {
        indi_stop_move();
        return;
    }
    rx_clear();
    puts_text("#:Qn#");
    puts_text("#:Qs#");
    puts_text("#:Qe#");
    puts_text("#:Qw#");
}

// A focuser on INDI serves any mount interface; an INDI mount has no other.
void start_focus()
{
    if (other_focuser_in_use()) {
        active_focuser().start(focus_direction == "#:F+#" ? FocusDirection::In : FocusDirection::Out,
                               focus_speed == "#:FF#" ? FocusSpeed::Fast : FocusSpeed::Slow);
        return;
    }
    if (!comfound)
        return;
    if (telescope == 'i') {
        messages(50, "No INDI focuser is named in Set Program Defaults");
        return;
    }
    rx_clear();
    puts_text(focus_speed);
    rx_clear();
    puts_text(focus_direction);
}

void stop_focus()
{
    tele_focussing = 0;
    if (other_focuser_in_use()) {
        active_focuser().stop();
        return;
    }
    if (!comfound || telescope == 'i')
        return;
    rx_clear();
    puts_text("#:FQ#");
}

char move_telescope(char type, short number)
{
    move_error.clear();
    if (!comfound)
        return 0;
    if (telescope == 'i')
        return indi_move_to_object(type, number);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    rx_clear();
    const int64_t t0 = now_ms() + 1;
    const char* select = type == 'm' ? "#:LM " : type == 's' ? "#:LS " : "#:LC ";
    puts_text(std::string(select) + digits + "#");
    puts_text("#:LI#");
    wait_until(t0);
    beep();
    puts_text("#:MS#");
    wait_ms(1);
    const char result = read_reply(true);
    GetInfo();
    return result;
}

char move_to_coord(short number, short set_RAmin, short set_Decdeg, short set_Decmin)
{
    move_error.clear();
    if (!comfound)
        return 0;
    if (telescope == 'i') {
        const double dec = set_Decdeg + (set_Decdeg < 0 ? -set_Decmin : set_Decmin) / 60.0;
        return indi_move_to({number + set_RAmin / 60.0, dec}, "");
    }
    rx_clear();
    const int64_t t0 = now_ms() + 1;
    const char* sign = set_Decdeg < 0 ? "-" : "+";
    char ra[32], dec[32];
    std::snprintf(ra, sizeof ra, "#:Sr %02d:%02d.0#", number, set_RAmin);
    std::snprintf(dec, sizeof dec, "#:Sd %s%02d*%02d#", sign, set_Decdeg < 0 ? -set_Decdeg : set_Decdeg, set_Decmin);
    puts_text(ra);
    puts_text(dec);
    puts_text("#:LI#");
    wait_until(t0);
    beep();
    puts_text("#:MS#");
    wait_ms(1);
    return read_reply(true);
}

void GetInfo()
{
    move_error.clear();
    if (!comfound)
        return;
    if (telescope == 'i') {
        move_error = indi_pointing_text();
        return;
    }
    puts_text("#:LI#");
    wait_ms(200);
    read_reply(false);
}

namespace {
// A reply up to its '#': the text before it, nothing when it did not come within 500 ms.
std::optional<std::string> reply_to(const std::string& command)
{
    rx_clear();
    puts_text(command);
    std::string text;
    const int64_t give_up = now_ms() + 500;
    while (now_ms() < give_up && text.size() < 32) {
        const std::string got = take(1);
        if (got.empty())
            continue;
        if (got[0] == '#')
            return text;
        text += got;
    }
    return std::nullopt;
}
}

bool parse_lx200_ra(const std::string& text, double& deg)
{
    int h = 0, m = 0, s = 0, tenths = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) == 3)
        ;
    else if (std::sscanf(text.c_str(), "%2d:%2d.%1d%c", &h, &m, &tenths, &tail) == 3)
        s = tenths * 6;
    else
        return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return false;
    deg = (h + m / 60.0 + s / 3600.0) * 15.0;
    return true;
}

bool parse_lx200_dec(const std::string& text, double& deg)
{
    if (text.size() < 6 || (text[0] != '+' && text[0] != '-'))
        return false;
    int d = 0, m = 0, s = 0, consumed = 0;
    char mark = 0, mark2 = 0;
    const char* rest = text.c_str() + 1;
    if (std::sscanf(rest, "%2d%c%2d%n", &d, &mark, &m, &consumed) != 3)
        return false;
    if (rest[consumed] != 0 && (std::sscanf(rest + consumed, "%c%2d", &mark2, &s) != 2 || (mark2 != ':' && mark2 != '\'')))
        return false;
    if (d > 90 || m > 59 || s > 59 || (mark != '*' && mark != ':' && static_cast<unsigned char>(mark) != 0xdf))
        return false;
    deg = (d + m / 60.0 + s / 3600.0) * (text[0] == '-' ? -1 : 1);
    return deg >= -90 && deg <= 90;
}

bool read_pointing(double& ra_deg, double& dec_deg)
{
    if (!comfound || telescope != 'l')
        return false;
    const auto ra = reply_to("#:GR#");
    const auto dec = ra ? reply_to("#:GD#") : std::nullopt;
    return ra && dec && parse_lx200_ra(*ra, ra_deg) && parse_lx200_dec(*dec, dec_deg);
}
