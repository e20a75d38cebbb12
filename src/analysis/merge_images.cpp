/*
 * Applies a second image to the current one and runs the interactive merge of two images. The
 * three arithmetic commands set merge_type and go through Merge_Image. When a load_* request flag
 * or delete_file is set, Merge_Image only hands on the chosen path. Otherwise it reads the file
 * into trial_int, and apply_partner_image does the undo copy, the arithmetic, the history line and
 * the refresh. Merge mode begins in Add_Image: clicks set the first position, CmFileOpen keeps the
 * first image in merge_first_int and opens the partner, later clicks set the matching position,
 * and MergeDo merges. The dialog, the click handler and File Open all share the file-level merge
 * globals.
 */
#include "merge_images.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "commands/command_ids.h"
#include "commands/commands.h"
#include "commands/messages.h"
#include "display/window_display.h"
#include "files/file_choice.h"
#include "files/plane_file.h"
#include "files/raw_file.h"
#include "processing/image_arithmetic.h"
#include "windows/progress_dialog.h"
#include "platform/desktop.h"
#include "platform/file_dialog.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "star/star_centroid.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/history.h"
#include "store/plane_copies.h"
#include "store/planes.h"

char merge_type = 's';
int load_darkframe = 0, load_comparison = 0, load_flatfield = 0;
std::string lastdir;
// orig is 1 while clicks set the first image's position and 0 once a partner has been opened;
// MergeDo does nothing while it is 1.
int32_t orig = 1, average = 0, merge_centre = 0, orig_x = 0, orig_y = 0, merge_x = 0, merge_y = 0;
// Both are set by every merge click, to the current image plane and the trial plane.
uint16_t* extfredptr = nullptr;
uint16_t* exttrialptr = nullptr;

ModelessWindow<TMergeDialog> TAD;

namespace {
// The first image of a merge, kept apart from trial_int, which filters, averaging and other
// commands use as their work plane while merge mode is on.
uint16_t merge_first_int[PLANE_SAMPLES];
// -1 means no first image has been kept. Otherwise it holds the binning in force when the first
// image was kept, and MergeDo compares it with the current binning.
int merge_first_binned = -1;

// The progress window of the flat field, open for the life of the guard.
class FlatProgress {
public:
    // The caption has to be set before the window is built, and the shared progress counter starts
    // at FIRST.
    FlatProgress(const char* caption, int first)
    {
        set_progress_caption(caption);   // the window takes its caption when it is built
        progress = first;
        window_ = std::make_unique<TProgressDialog>();
        window_->Create();
    }
    // The window closes when the guard leaves scope, so the flat field's window is gone before its
    // history line is written.
    ~FlatProgress() { window_->CloseWindow(IDCANCEL); }
    void update() { window_->ProgressUpdate(); }
private:
    std::unique_ptr<TProgressDialog> window_;
};

enum Id { ID_ORIGINAL = 101, ID_MERGE_IMAGE = 102, ID_AVERAGE = 103, ID_ORIG_X = 104, ID_MERGE_X = 105,
          ID_ORIG_Y = 106, ID_MERGE_Y = 107, ID_CENTRE = 108, ID_HELP = 9 };
}

// ---- Shared chooser and the arithmetic commands ----

void apply_partner_image(char type)
{
    LongOperation busy;
    WaitCursor wait(*services().desktop);
    // The undo copy is taken before any of the three operations touches image_int.
    undo_save_option();
    // Averaging refreshes and returns early: it writes no history line and leaves lastdir as it
    // was.
    if (type == 'a') {
        do_average_image(image_int, trial_int);
        image_prepare();
        return;
    }
    if (type == 's') {
        do_subtract_image(image_int, trial_int);
        history_append("Dark Frame Subtracted");
    } else {
        // The flat level is computed once from the whole flat frame and then passed to every row.
        const double m = flat_level(trial_int);
        // A marked header (the label rows 0..9) is left untouched. With a header, st is 10 and
        // rows 11..height1-1 are corrected. Without one, rows 1..height1-1 are corrected. Row 0 is
        // skipped either way.
        const int st = is_header_marked(image_int) ? 10 : 0;
        {
            FlatProgress window("FLAT FIELD PROGRESS", 10);
            for (int y = st + 1; y < height1; ++y) {
                window.update();
                do_flat_field(image_int, trial_int, m, y);
                ++progress;
            }
        }
        history_append("Flat Field Applied");
    }
    lastdir = services().paths->current_folder();
    image_prepare();
}

void Merge_Image()
{
    // Nothing comes back when the chooser is cancelled, so nothing changes.
    const std::optional<ChosenFile> chosen = choose_existing_file(FILTER_CHOOSE, "");
    if (!chosen)
        return;
    // The request flags are tested in this order, and the first one that is set wins. Each of them
    // only stores the path; no image is read.
    if (load_darkframe) {
        DarkFileName = chosen->path;
        return;
    }
    if (load_comparison) {
        ComparisonFileName = chosen->path;
        return;
    }
    if (load_flatfield) {
        FlatFileName = chosen->path;
        return;
    }
    if (delete_file) {
        confirm_and_delete(chosen->path);
        return;
    }
    // A nonzero result means the partner could not be read, so the current image is left alone.
    if (LoadZRTempFile(chosen->path) != 0)
        return;
    apply_partner_image(merge_type);
}

void Subtract_Image()
{
    merge_type = 's';
    Merge_Image();
}

void Flat_Image()
{
    merge_type = 'f';
    Merge_Image();
}

void Average_Image()
{
    merge_type = 'a';
    Merge_Image();
}

// ---- Merge mode ----

TMergeDialog::TMergeDialog()
    : Dialog(RESOURCE, "MERGE IMAGES", 300, 210, {
          {ID_ORIGINAL, ControlKind::RadioButton, "Original  Image", 12, 34, 130, 20, 1},
          {ID_MERGE_IMAGE, ControlKind::RadioButton, "Merge Image", 12, 62, 130, 20, 1},
          {-1, ControlKind::Static, "x         y", 160, 12, 120, 16},
          {ID_ORIG_X, ControlKind::Edit, "", 150, 32, 60, 22},
          {ID_ORIG_Y, ControlKind::Edit, "", 220, 32, 60, 22},
          {ID_MERGE_X, ControlKind::Edit, "", 150, 60, 60, 22},
          {ID_MERGE_Y, ControlKind::Edit, "", 220, 60, 60, 22},
          {ID_AVERAGE, ControlKind::CheckBox, "Average", 12, 100, 120, 20},
          {ID_CENTRE, ControlKind::CheckBox, "Centre on Star", 150, 100, 140, 20},
          {IDOK, ControlKind::DefaultButton, "Merge", 12, 160, 80, 26},
          {IDCANCEL, ControlKind::Button, "Cancel", 108, 160, 80, 26},
          {ID_HELP, ControlKind::Button, "Help", 204, 160, 80, 26},
      })
{
    on_click(IDOK, [this] { MergeDo(); });
    on_click(IDCANCEL, [this] { MergeKill(); });
    on_click(ID_HELP, [this] { Dialog13Help(); });
    on_click(ID_AVERAGE, [this] { SetAverage(); });
    on_click(ID_CENTRE, [this] { SetCentre(); });
    // The radio buttons only show which position the next click sets.
    on_click(ID_ORIGINAL, [this] { EvPaint(); });
    on_click(ID_MERGE_IMAGE, [this] { EvPaint(); });
}

void TMergeDialog::SetupWindow()
{
    EvPaint();
}

void TMergeDialog::Paint(Painter&)
{
    EvPaint();
}

void TMergeDialog::EvPaint()
{
    SetText(ID_ORIG_X, std::to_string(orig_x));
    SetText(ID_ORIG_Y, std::to_string(orig_y));
    SetText(ID_MERGE_X, std::to_string(merge_x));
    SetText(ID_MERGE_Y, std::to_string(merge_y));
    SetCheck(ID_AVERAGE, average ? 1 : 0);
    SetCheck(ID_CENTRE, merge_centre ? 1 : 0);
    SetCheck(orig == 1 ? ID_ORIGINAL : ID_MERGE_IMAGE, 1);
}

void TMergeDialog::SetAverage()
{
    // Toggles between 0 and 1, then redraws so the check box follows the global.
    average = average ? 0 : 1;
    EvPaint();
}

void TMergeDialog::SetCentre()
{
    merge_centre = merge_centre ? 0 : 1;
    EvPaint();
}

void TMergeDialog::MergeDo()
{
    // While orig is 1 no partner has been opened yet, so there is nothing to merge.
    if (orig == 1)
        return;
    if (long_operation_running()) {
        services().desktop->beep();
        return;
    }
    // The first image must have been kept at the binning now in force, or the two planes would
    // differ in size.
    if (merge_first_binned != binned) {
        messages(50, "Sorry, the two images to merge are of different sizes");
        return;
    }
    // The values are copied before CloseWindow, because Destroyed resets average to 0 during the
    // close.
    const int32_t x0 = orig_x, y0 = orig_y, x1 = merge_x, y1 = merge_y, avg = average;
    merging = 0;
    CloseWindow(IDOK);          // the window is gone after this: only program state below
    // Merges the kept first image into the current image at the two marked positions, with
    // averaging when the check box was on.
    do_merge(image.fred3, merge_first_int, x0, y0, x1, y1, avg);
    average = 0;
    // Asks for the image to be prepared again. It repaints only when a main frame exists.
    prep_image = 1;
    if (services().frame)
        PaintIt();
}

void TMergeDialog::MergeKill()
{
    CloseWindow(IDCANCEL);
}

void TMergeDialog::Destroyed()
{
    // Runs for both Merge and Cancel. It ends merge mode and releases TAD, so Add_Image can open
    // the window again.
    merging = 0;
    average = 0;
    TAD.release();
}

void TMergeDialog::Dialog13Help()
{
    services().boxes->show("Skyvane - Control Merging",
                           "Mark the position in the displayed image by pressing the left Mouse button. Then load the "
                           "image to be merged by using the File/Open Menu Option. Mark the position to be matched on, "
                           "and press the MERGE button.\n\nCheck the Average box if you want an average rather than "
                           "addition.");
}

void Add_Image()
{
    // Merge mode is refused while another click mode, a geometry mode or a merge is active.
    if (photometry || row_plot) {
        messages(37);
        return;
    }
    if (Geo || Big || Fit) {
        messages(43);
        return;
    }
    if (merging) {
        messages(44);
        return;
    }
    // Each merge starts by marking the first image, from zeroed positions and with no image kept.
    orig = 1;
    average = 0;
    orig_x = orig_y = merge_x = merge_y = 0;
    merge_first_binned = -1;
    merging = 1;
    TAD.open();
}

void merge_click(int x, int y)
{
    // The point starts at the click. With Centre on Star it may be moved by search_centre, using
    // radius cur_rad.
    CentrePoint point{x, y};
    if (merge_centre)
        search_centre(x, y, image.fred3, cur_rad, point);
    if (orig == 1) {
        orig_x = point.x;
        orig_y = point.y;
    } else {
        merge_x = point.x;
        merge_y = point.y;
    }
    extfredptr = image.fred3;
    exttrialptr = trial.fred3;
    // The window may already be closed, so it is repainted only when it exists.
    if (TAD)
        TAD->EvPaint();
}

void merge_partner_opening()
{
    // The first image is kept only while its position is being marked. A later File Open in the
    // same merge does not overwrite it.
    if (!merging || orig != 1)
        return;
    std::copy(image_int, image_int + PLANE_SAMPLES, merge_first_int);
    merge_first_binned = binned;
}

void merge_partner_opened()
{
    // It needs a kept first image. Setting orig to 0 makes the following clicks set the matching
    // position.
    if (!merging || merge_first_binned < 0)
        return;
    orig = 0;
    if (TAD)
        TAD->EvPaint();
}

void CmFileOpen()
{
    const auto chosen = choose_file_to_open();
    if (!chosen)
        return;
    if (merging) {
        // The copy is made before the new file is read, because reading replaces image_int.
        copy_image(trial_int, image_int);   // the image so far becomes the merge partner
        merge_partner_opening();
    }
    // Only a partner that was really read ends the marking of the first image.
    if (open_chosen_file(*chosen) && merging)
        merge_partner_opened();
}

const uint16_t* merge_first_image()
{
    return merge_first_int;
}

// ---- Comparison image ----

int load_comparison_file(uint16_t* plane)
{
    // An empty name is reported the same way as a file that cannot be opened.
    if (ComparisonFileName.empty())
        return 11;
    // The file is read at the current binning.
    switch (read_plane_file(services().paths->native(ComparisonFileName), binned, plane)) {
    case PlaneFile::Loaded: return 0;
    case PlaneFile::CannotOpen: return 11;
    default: return 12;
    }
}

void CmFileComparison()
{
    load_comparison = 1;
    // With load_comparison set, the chooser only records the path. If it is cancelled,
    // ComparisonFileName keeps the earlier name, and that file is loaded below.
    Merge_Image();
    switch (load_comparison_file(comparison.fred3)) {
    case 11: messages(45); break;
    case 12: messages(46); break;
    default: comparison_loaded = 1; break;
    }
    // The flag is cleared so that later Merge_Image calls do their arithmetic again.
    load_comparison = 0;
}

void reset_merge_images()
{
    TAD.forget();
    merge_type = 's';
    load_darkframe = load_comparison = load_flatfield = 0;
    lastdir.clear();
    orig = 1;
    average = merge_centre = orig_x = orig_y = merge_x = merge_y = 0;
    extfredptr = exttrialptr = nullptr;
    merge_first_binned = -1;
}

void register_merge_images()
{
    register_command(cmd::Subtract_Image, Subtract_Image);
    register_command(cmd::Flat_Image, Flat_Image);
    register_command(cmd::Average_Image, Average_Image);
    register_command(cmd::Add_Image, Add_Image, CommandKind::Free);
    register_command(cmd::CmFileComparison, CmFileComparison);
    register_command(cmd::CmFileOpen, CmFileOpen);
}
