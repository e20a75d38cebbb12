// "Start Auto-Guiding": guide frames from the camera, one correction step per frame, until a key
// or mouse press or a lost star ends it. The correction step is shared with self-guiding.
#pragma once
#include <cstdint>

// Guiding state besides the shared flags and the reference position guide_ref::x1 / y1 and the
// offsets x3 / y3 of the guiding information window (guiding/info_dialog.h).
extern int fst;                      // the next guide frame is the first of a guiding run
extern int x1dec, y1dec;             // tenths of the reference position
extern char lastslewx, lastslewy;    // direction letter of the last RA and Dec pulse (guiding or training)

void reset_guiding_loop();

// The light of the guide star above the background when the reference was taken; a frame whose
// star has less than 30 % of it shows no usable star (a cloud) and is not corrected. The light is
// summed over a small box, so the brightest sample of mere noise, which can stand as high as a
// faint star's peak, does not pass for the star. 0: not known yet, every measured frame counts.
extern int64_t reference_flux;
// Half the side of the box the light is summed over: 5 x 5 samples hold a guide star's core.
constexpr int FLUX_BOX = 2;
// The light above the background in the box around the last measurement (xcent, ycent) in
// FREDPTR (box_flux on the plane measured, with the background of the last measured window).
int64_t star_flux(const uint16_t* fredptr);
// Takes the light of the star in FREDPTR as the reference.
void remember_star_flux(const uint16_t* fredptr);

// One axis of a correction: the pulse a measured error asks for.
struct AxisPulse {
    bool corrected = false;   // the error was above the axis threshold
    char direction = 0;       // the letter sent
    int slew_time = 0;        // pulse length in ms; no pulse unless above 0
    int compensation = 0;     // thousandths of a pixel added for the backlash of a reversal
};
// The pulse for ERROR (thousandths of a pixel) on one axis: corrected above THRESHOLD, towards
// PLUS for a positive error, else MINUS; a change against LAST lengthens the error by the
// trained BACKLASH (pixels) less one pixel (LAST takes the new letter); the length is
// |error / rate| less HYST x 100 ms.
AxisPulse axis_pulse(int32_t error, int threshold, char plus, char minus, char& last, int backlash, int rate,
                     int hyst);

// The correction step on the guide frame in FREDPTR: measure around the reference, compute the
// errors (x3, y3) and pulse each axis. 0 done (also when the frame shows no star, or one far
// fainter than the reference: nothing is corrected), 3 star lost (the measurement failed; guiding, selfguiding and tracking cleared).
int guide_telescope(const uint16_t* fredptr);

// Command 23.
void CmStartGuide();
