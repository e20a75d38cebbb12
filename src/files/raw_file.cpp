/*
 * Loads the current image from a file, choosing the reader by the file's first bytes and its exact
 * length. A FITS or gzip file goes to the standard reader unless it also has a fixed FITS length
 * and this program's own header; such a file goes to LoadFITSFile. A file of a QV length is taken
 * as raw little-endian samples. Saving writes the same raw layout, or hands over to the TIFF or
 * FITS writer while save_tif or save_FITS is set around CmFileSave. Deletion passes the chosen
 * path through the global file_name, which the confirmation dialog reads when it opens.
 */
#include "raw_file.h"

#include <algorithm>
#include <vector>

#include "commands/caption.h"
#include "commands/messages.h"
#include "display/window_display.h"
#include "file_choice.h"
#include "fits_file.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/file_system.h"
#include "platform/main_frame.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "plane_file.h"
#include "settings_values.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/plane_copies.h"
#include "store/planes.h"
#include "tiff_file.h"
#include "fits_dialog.h"
#include "standard_fits_reader.h"

std::string lastfile;
std::string file_name;
// When both are set, TIFF wins, because CmFileSave tests save_tif first in each of its choices.
int save_tif = 0, save_FITS = 0;
// Set only while CmFileDelete's chooser is open, and cleared again whether or not a file was
// chosen.
int delete_file = 0;

void reset_raw_file_state()
{
    lastfile.clear();
    file_name.clear();
    save_tif = save_FITS = 0;
    delete_file = 0;
    Filter_Index = 3;
}

namespace {
constexpr size_t IMAGE_NAME_CHARS = 19;   // image_name holds 20 bytes with its terminator

// Exactly four lengths are accepted; any other length, even one byte off, is opened only as a
// standard FITS file.
bool is_known_length(int64_t length)
{
    return length == QV_BINNED_LENGTH || length == QV_FULL_LENGTH || length == FITS_BINNED_LENGTH ||
           length == FITS_FULL_LENGTH;
}

// Low byte first: the bytes 0x34 0x12 give the sample 0x1234. Reads 2*COUNT bytes, so BYTES must
// hold at least that many.
void samples_from_le(const uint8_t* bytes, uint16_t* plane, int count)
{
    for (int i = 0; i < count; ++i)
        plane[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

// The delete confirmation: the path in a read-only looking field, OK deletes.
class TDeleteDialog : public Dialog {
public:
    TDeleteDialog()
        : Dialog(9, "DELETE FILE DIALOG", 320, 130, {
              {-1, ControlKind::Static, "Delete this file?", 12, 12, 290, 18},
              {101, ControlKind::Edit, "", 12, 36, 290, 22},
              {IDOK, ControlKind::DefaultButton, "OK", 60, 80, 80, 26},
              {IDCANCEL, ControlKind::Button, "Cancel", 180, 80, 80, 26},
          })
    {
    }
    // Reads the global file_name, so it must be set before Execute; confirm_and_delete does that.
    void SetupWindow() override { SetText(101, file_name); }
};
}

namespace {
// A FITS file that is not of this program's fixed layout: read with the standard reader. False
// (with the reason shown) when it was refused; nothing has changed then.
bool load_standard_fits(const std::string& native_path)
{
    static FitsImage fits;   // kept: the next frame needs no new memory
    std::string refusal;
    if (!read_standard_fits(native_path, fits, refusal)) {
        messages(50, refusal);
        return false;
    }
    apply_fits_image(fits, image.fred3);
    return true;
}

// The first bytes of a file: enough to tell a FITS file and the program's own layout.
std::optional<Bytes> file_start(const std::string& native_path)
{
    return services().files->read(native_path, FITS_HEADER_BYTES);
}
}

// Every failure returns false with a message before the image name is set and image_prepare runs.
bool load_zr_file(const std::string& caption_name, const std::string& native_path)
{
    WaitCursor wait(*services().desktop);
    FileSystem& fs = *services().files;
    const auto length = fs.size(native_path);
    // A missing file has no size, so its start is not read, and the length test below refuses it
    // with message 41.
    const auto start = length ? file_start(native_path) : std::nullopt;
    const bool fits = start && (looks_like_fits(start->data(), start->size()) || looks_like_gzip(start->data(), start->size()));
    const bool fixed_fits_length = length && (*length == FITS_BINNED_LENGTH || *length == FITS_FULL_LENGTH);
    // The standard reader comes first, so a FITS file of FITS_FULL_LENGTH written by another
    // program is still read by it, and a foreign FITS file of any length can load; unknown lengths
    // are refused only after this.
    if (fits && !(fixed_fits_length && is_own_fits_header(start->data(), start->size()))) {
        if (!load_standard_fits(native_path))
            return false;
    } else if (!length || !is_known_length(*length)) {
        messages(41);
        return false;
    } else if (fixed_fits_length) {
        // LoadFITSFile's result 2 gives message 14; any other non-zero result gives message 13.
        switch (LoadFITSFile(native_path, 3, image.fred3)) {
        case 0: break;
        case 2: messages(14); return false;
        default: messages(13); return false;
        }
    } else {
        // One byte more than the expected length is asked for. A file that grew after its size was
        // taken then reads longer and fails the comparison, instead of being cut silently.
        const auto file = fs.read(native_path, static_cast<size_t>(*length) + 1);
        if (!file || static_cast<int64_t>(file->size()) != *length) {
            messages(41);
            return false;
        }
        ClearFITSInfo();
        // Only the two QV lengths reach this branch, and the bound lies between them: 218080 is
        // below it (binned) and 872320 is above it (full).
        set_frame_geometry(*length < 868880);
        // The geometry just set decides width1 * height1, and the read relies on that count times
        // two being the length checked above.
        samples_from_le(file->data(), image.fred3, width1 * height1);
    }
    // The name is cut to at most 19 characters.
    image_name = caption_name.substr(0, IMAGE_NAME_CHARS);
    image_prepare();
    if (merging && services().frame)
        services().frame->repaint_now();
    return true;
}

void LoadZRFile(const std::string& name)
{
    load_zr_file(name_without_folder(name), services().paths->native(name));
}

// Each row becomes two bytes per sample, low byte first, in the row buffer of width3 bytes, and is
// written in one call. A failed write shows message 19 and returns without commit, and a failed
// commit shows the same message.
void SaveZRFile(const std::string& name)
{
    auto writer = services().files->create(services().paths->native(name));
    if (!writer) {
        messages(17);
        return;
    }
    WaitCursor wait(*services().desktop);
    std::vector<uint8_t> row(static_cast<size_t>(width3));
    for (int y = 0; y < height1; ++y) {
        const uint16_t* samples = image.fred3 + static_cast<size_t>(y) * width1;
        for (int x = 0; x < width1; ++x) {
            row[2 * static_cast<size_t>(x)] = static_cast<uint8_t>(samples[x] & 0xff);
            row[2 * static_cast<size_t>(x) + 1] = static_cast<uint8_t>(samples[x] >> 8);
        }
        if (!writer->write(row.data(), row.size())) {
            messages(19);
            return;
        }
    }
    if (!writer->commit())
        messages(19);
}

// PLANE_BYTES is not used. BadContent, and any result not listed, becomes 12.
int trial_load(uint8_t* plane_bytes, uint16_t* plane, const std::string& name)
{
    (void)plane_bytes;   // the same plane as PLANE, seen as bytes
    switch (read_plane_file(services().paths->native(name), binned, plane)) {
    case PlaneFile::Loaded: return 0;
    case PlaneFile::CannotOpen: return 1;
    case PlaneFile::NotThisKind: return 2;
    default: return 12;
    }
}

// Codes 2 and 12 from trial_load both take the default branch; only code 0 returns 0.
int LoadZRTempFile(const std::string& name)
{
    WaitCursor wait(*services().desktop);
    switch (trial_load(trial.fred2, trial.fred3, name)) {
    case 0: return 0;
    case 1: messages(11); return 1;
    default:
        // A standard FITS file refused says what it is; anything else is no valid file at all.
        if (!plane_file_refusal.empty())
            messages(50, plane_file_refusal);
        else
            messages(12);
        return 1;
    }
}

// file_name is set first because the dialog's SetupWindow shows it. Only OK removes the file, and
// the result of remove is not checked.
void confirm_and_delete(const std::string& native_path)
{
    file_name = native_path;
    TDeleteDialog dialog;
    if (dialog.Execute() == IDOK)
        services().files->remove(native_path);
}

// lastfile changes only when a file was chosen, so a cancel keeps the previous starting name.
std::optional<ChosenFile> choose_file_to_open()
{
    const auto chosen = choose_existing_file(FILTER_OPEN, lastfile);
    if (chosen)
        lastfile = chosen->lower;
    return chosen;
}

// The file is loaded from the chosen path, while the caption and the image name use the lower-case
// name.
bool open_chosen_file(const ChosenFile& chosen)
{
    if (!load_zr_file(chosen.lower, chosen.path))
        return false;
    SetCaption(chosen.lower);
    return true;
}

void CmFileSave()
{
    // With neither flag set, the QV File filter is used with no initial pattern and no default
    // extension.
    const char* filter = save_tif ? FILTER_SAVE_TIF : save_FITS ? FILTER_SAVE_FITS : FILTER_SAVE_QV;
    const char* initial = save_tif ? "*.TIF" : save_FITS ? "*.FIT" : "";
    const char* extension = save_tif ? "TIF" : save_FITS ? "FIT" : "";
    const auto chosen = choose_file_to_save(filter, initial, extension);
    if (!chosen)
        return;
    // The caption changes before the write, so it names the file even when writing fails.
    SetCaption(chosen->lower);
    const std::string path = chosen->lower_path();
    int result = 0;
    if (save_tif) {
        WaitCursor wait(*services().desktop);
        result = SaveTifFile(path, image.fred3);
    } else if (save_FITS) {
        WaitCursor wait(*services().desktop);
        result = SaveFITSFile(path, image.fred3, FITS_Obj, FITS_Obs, FITS_Date, FITS_Tel, FITS_Ins, FITS_Com,
                              FITS_His, eightbit);
    } else {
        SaveZRFile(path);
    }
    // result stays 0 for a QV File, whose writer shows its own messages; message 22 comes only
    // from a TIFF or FITS writer that returns 1.
    if (result == 1)
        messages(22);
}

void CmFileDelete()
{
    delete_file = 1;
    if (const auto chosen = choose_existing_file(FILTER_CHOOSE, ""))
        confirm_and_delete(chosen->path);
    delete_file = 0;
}

void CmTifSave()
{
    // CmFileSave reads save_tif, so it is set for this one call and cleared after it.
    save_tif = 1;
    CmFileSave();
    save_tif = 0;
}
