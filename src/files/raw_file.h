// The program's own "QV File": the rows of the current image as 16-bit little-endian samples,
// nothing else (218080 bytes binned, 872320 full). Open, save and delete by name, the loader of
// the current image and the reader of the partner plane.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "file_choice.h"

constexpr int64_t QV_BINNED_LENGTH = 218080;
constexpr int64_t QV_FULL_LENGTH = 872320;

extern std::string lastfile;     // name last opened (lower case); the open dialog starts with it
extern std::string file_name;    // full path shown in the delete confirmation
extern int save_tif, save_FITS;  // route the save command to the TIFF or FITS writer
extern int delete_file;          // route the shared file chooser to the delete confirmation

// Loads a QV File or a FITS file of this program as the current image and refreshes. NAME is a
// program name (resolved against the current folder) or a native path.
void LoadZRFile(const std::string& name);
// The same with the caption name and the file given apart; false when nothing was loaded.
bool load_zr_file(const std::string& caption_name, const std::string& native_path);
// Writes the current image as a QV File.
void SaveZRFile(const std::string& name);
// Reads a file of the current geometry into a plane: 0 loaded, 1 no file object, 2 length not
// recognised or of the other geometry, 12 a FITS header card or the data not as expected. On
// failure the plane is unchanged.
int trial_load(uint8_t* plane_bytes, uint16_t* plane, const std::string& name);
// trial_load into trial_int with the messages: 0 loaded, 1 failed.
int LoadZRTempFile(const std::string& name);
// The delete confirmation of the shared file chooser, for a file chosen in its dialog.
void confirm_and_delete(const std::string& native_path);

// File Open's dialog, starting at lastfile; the chosen name becomes lastfile. Nothing when
// cancelled. (The command is the merge work's, which hands the images over in merge mode.)
std::optional<ChosenFile> choose_file_to_open();
// Loads the chosen file as the current image and names it in the caption; false when nothing
// was loaded.
bool open_chosen_file(const ChosenFile& chosen);

void CmFileSave();
void CmFileDelete();
void CmTifSave();

void reset_raw_file_state();
