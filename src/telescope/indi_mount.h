// The mount and the focuser on an INDI server: where the server is and which devices to use (the
// side settings keys indi_server, indi_mount, indi_focuser), connecting, and what each mount
// action becomes in the standard telescope and focuser properties. Every wait for the server is
// bounded; a failure shows a message naming the address, device or property, and the mount
// counts as lost (mount_lost) until the next connect.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "files/indi_settings.h"

// How long the program waits for a property to answer a change.
constexpr int INDI_ANSWER_WAIT_MS = 3000;

// Connects to the server of the settings and waits for the named devices (NEED_MOUNT: the mount
// must be there), connecting each to its hardware. False with the message shown.
bool indi_open(bool need_mount);
void indi_close();
bool indi_connected();

// A guide pulse of MS milliseconds towards LETTER ('n', 's', 'e', 'w'): the timed-guide
// properties when the mount has them, else motion at the guide rate for that time. Returns once
// the mount reports the pulse done; false (message shown, mount lost) when it did not answer.
bool indi_guide_pulse(char letter, int ms);
// A manual move towards LETTER at SPEED (0 guide, 1 centring, 2 find, 3 slew) until stopped.
bool indi_start_move(char letter, int speed);
void indi_stop_move();
// Slews to RA (hours) and Dec (degrees) of date, then tracks. TARGET names it for "Info from Scope".
bool indi_goto(double ra_hours, double dec_degrees, const std::string& target);
struct IndiPointing {
    double ra_hours = 0, dec_degrees = 0;
    std::string target;
};
std::optional<IndiPointing> indi_pointing();
// "Info from Scope": the target's name, then RA and Dec of the pointing; empty when unknown.
std::string indi_pointing_text();
// The mount's guide rate in multiples of the sidereal rate (RA, Dec); nothing when not reported.
std::optional<std::pair<double, double>> indi_guide_rate();

// A failure: shows TEXT, keeps it as the last error and counts the mount lost. Always false.
bool indi_fail(const std::string& text);
// The failures of a server that went away and of a property that did not answer in time.
bool indi_server_gone();
bool indi_no_answer(const std::string& device, const std::string& property);

// The last failure's text (also shown as a message).
const std::string& indi_error();
void reset_indi_mount();
// Takes the server's news; false (message shown, mount lost) once the server has gone.
bool indi_mount_alive();
// True once an INDI action failed since the last indi_open: guiding and training end on it.
bool mount_lost();
