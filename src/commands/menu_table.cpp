/*
 * Holds the frame's menu bar, control bar, status hints and accelerator keys as static tables,
 * built on first use and returned by reference. Every entry names its command only by id, so a
 * backend can connect widgets to the command map without knowing the handlers. Menu labels carry
 * '&' before their mnemonic, and their shortcut texts are only shown. The keys that act come from
 * the accelerator table. Two menu-bar entries, Label and Histogram, have no pull-down and carry
 * their command on the menu itself.
 */
#include "menu_table.h"

#include <map>

#include "command_ids.h"

namespace {
// The shortcut defaults to empty, so MenuItem::text shows the label alone, with no tab.
MenuItem item(int id, const char* label, const char* shortcut = "") { return {id, label, shortcut}; }
// A value-initialised item has id 0 and empty texts, which is what MenuItem takes as a separator.
MenuItem separator() { return {}; }
}

const std::vector<Menu>& menu_bar()
{
    // Built once on the first call. The order of menus and of items here is the order on the bar
    // and in each pull-down. Separators are items with id 0. Some shortcut texts keep a trailing
    // space, which MenuItem allows. A Menu with no items and a command, like Label and Histogram,
    // is a single item on the bar.
    static const std::vector<Menu> menus = {
        {"&File", {
            item(cmd::CmFileOpen, "&Open...", "CTL+O"),
            item(cmd::CmFileSave, "&Save...", "CTL+S"),
            item(cmd::CmTifSave, "Save as &Tiff file..."),
            item(cmd::CmFITSSave, "S&ave as FITS file..."),
            item(cmd::CmSaveAsFits, "&Quick Save as FITS...", "Ctl+Q "),
            separator(),
            item(cmd::CmFileDelete, "&Delete File..."),
            item(cmd::CmEditFITSText, "&Load/Edit AutoSave FITS text"),
            item(cmd::CmDarkFile, "Select Dark &Frame..."),
            item(cmd::CmFlatField, "Select Auto-Flat File..."),
            item(cmd::CmFileComparison, "Load Comparison Image"),
            separator(),
            item(cmd::CmINI, "Set Program Defa&ults"),
            item(cmd::ZR_Control, "Qv Camera &Interface", "CTL+Z"),
            item(cmd::CmPickStar, "Pic&k Guide Star", "CTL+P"),
            item(cmd::CmFocusFrame, "Focus Frame Centre", "CTL+W"),
            item(cmd::CmFocusFrameReset, "Default Focus Frame Centre"),
            item(cmd::CmFocusAssistant, "Focus &Assistant"),
            separator(),
            item(cmd::CmTrainGuide, "Train Auto-Guiding"),
            item(cmd::CmStartGuide, "Start Auto-Guiding"),
            item(cmd::CmGuideGraph, "Guide &Graph"),
            item(cmd::CmControl, "Telescope &Control"),
            separator(),
            item(cmd::CmPrintSetup, "P&rint setup..."),
            item(cmd::CmPrint, "&Print..."),
            separator(),
            item(cmd::CmExit, "E&xit"),
        }},
        {"&Edit", {
            item(cmd::undo_restore_option, "&Undo Last Filter", "CTL+U"),
            item(cmd::CmCopy, "&Copy", "Shift+Ins"),
        }},
        {"&View", {
            item(cmd::CmFit, "&Fit to window"),
            item(cmd::CmGeo, "Resample to QV9 &Geometry"),
            item(cmd::CmBig, "Enlarge by 50%"),
            item(cmd::CmColPal, "False Colour P&alette"),
            item(cmd::CmStretchPal, "&Auto contrast stretch image"),
            item(cmd::CmStretchMax, "Max Palette Stretch", "CTL+M"),
            item(cmd::CmMirror, "&Mirror Image"),
            separator(),
            item(cmd::CmPhotometry, "&Photometry of Image"),
            separator(),
            item(cmd::blink_comparison, "Blink Comparison"),
            separator(),
            item(cmd::Cm3D, "3-D &Intensity Plot"),
            item(cmd::CmRowInt, "Intensity Plot of Current R&ow"),
            separator(),
            item(cmd::Info, "Processing &History"),
            item(cmd::CmViewFITSText, "&Show/Edit Current Image FITS details"),
        }},
        {"&Label", {}, cmd::label_image},
        {"&Contrast", {
            item(cmd::CmContrastNormal, "&Normal Stretch", "CTL+N"),
            item(cmd::CmContrastPower, "&Power Law Stretch"),
            item(cmd::CmContrastSine, "&Sine Law Stretch"),
            item(cmd::CmContrastBackGround, "&Remove Background", "CTL+B "),
            item(cmd::CmContrastVarnel, "N&on-Linear Stretch"),
            item(cmd::CmContrastLog, "&Logarithmic Stretch"),
            item(cmd::CmContrastAntiLog, "&Antilogarithmic Stretch"),
            item(cmd::CmContrastInvert, "&Invert image to Negative"),
        }},
        {"Filter&s ", {
            item(cmd::unsharp_enhance, "&Unsharp masking HPF"),
            item(cmd::highlow_enhance, "&High Pass, Low Power"),
            item(cmd::highhigh_enhance, "High Pass, High &Power"),
            item(cmd::smoothsharp_enhance, "&Smoother/Sharper Filter"),
            separator(),
            item(cmd::median_enhance, "&Median Filter - Noise Reduction"),
            item(cmd::gaussian_enhance, "&Gaussian Smoother Filter"),
            item(cmd::lowpass_enhance, "Low Pass &Weighted Mean &Smoother"),
            separator(),
            item(cmd::basrelief_enhance, "&Bas Relief Generator"),
            item(cmd::gradient_enhance, "Gradient &Filter"),
            item(cmd::venetian_enhance, "&Vertical Smoothing"),
        }},
        {"&Merging", {
            item(cmd::Subtract_Image, "&Subtract Image (Dark Frame)"),
            item(cmd::Flat_Image, "Apply &Flat Field"),
            separator(),
            item(cmd::Add_Image, "Merge two Images &together"),
            item(cmd::Average_Image, "Average &with current Image"),
        }},
        {"&Histogram", {}, cmd::CmHistogram},
        {"Help", {
            item(cmd::Help_Using, "Help in using SKYVANE"),
            item(cmd::Help_About, "About SKYVANE"),
        }},
    };
    return menus;
}

const std::vector<ControlBarEntry>& control_bar()
{
    // Each entry is either a button {bitmap, command} or a gap {0, 0, width in pixels}. Counting
    // case by case gives 17 buttons (3 file, camera, 2 stretch, defaults, photometry, 6 contrast
    // and filter, 3 merging) and 6 gaps of 8 or 6 pixels. The bitmap number is its own field and
    // is not derived from the command id, even where the two match, as with 121 for CmINI. The
    // telescope button is not in this table.
    static const std::vector<ControlBarEntry> bar = {
        {24333, cmd::CmFileSave}, {24336, cmd::CmFITSSave}, {24332, cmd::CmFileOpen}, {0, 0, 8},
        {1000, cmd::ZR_Control}, {0, 0, 6},
        {1002, cmd::CmMaxStretchOn}, {1003, cmd::CmMaxStretchOff}, {0, 0, 8},
        {121, cmd::CmINI}, {0, 0, 6},
        {1903, cmd::CmPhotometry}, {0, 0, 6},
        {1, cmd::CmContrastNormal}, {117, cmd::CmContrastVarnel}, {2, cmd::CmContrastPower},
        {120, cmd::CmContrastBackGround}, {106, cmd::unsharp_enhance}, {3, cmd::median_enhance}, {0, 0, 6},
        {110, cmd::Subtract_Image}, {115, cmd::Flat_Image}, {111, cmd::Add_Image},
    };
    return bar;
}

std::string command_hint(int id)
{
    // Only 20 commands have a hint; any other id gets an empty text. Several texts end in a space,
    // kept as written.
    static const std::map<int, std::string> hints = {
        {cmd::CmContrastNormal, "Adjust the Contrast manually. setting max and min values"},
        {cmd::CmContrastPower, "Power Law contrast stretch"},
        {cmd::median_enhance, "Median Filter - use to reduce electronic noise in image"},
        {cmd::ZR_Control, "Main Camera Control"},
        {cmd::CmPhotometry, "Photometry of image - caution, use with unstretched images "},
        {cmd::CmControl, "Control a LX200 telescope or Autoguider port"},
        {cmd::CmDarkFile, "Select a file to be used as a dark frame for automatic processing"},
        {cmd::unsharp_enhance, "Apply an unsharp mask - good for enhancing planetary detail"},
        {cmd::Subtract_Image, "Subtract a dark frame from currently displayed image"},
        {cmd::Add_Image, "Merge current image with one already saved"},
        {cmd::Flat_Image, "Apply a flatfield to the currently displayed image"},
        {cmd::CmContrastVarnel, "Apply a non-linear stretch - good for nebulae"},
        {cmd::CmContrastBackGround, "Automatically make background black"},
        {cmd::CmINI, "View and change most program variables"},
        {cmd::CmFlatField, "Select a Flatfield frame to be used for automatic processing"},
        {cmd::CmMaxStretchOn, "Use Max Palette Stretch on all Images"},
        {cmd::CmMaxStretchOff, "Only use Max Palette Stretch on Focus Images"},
        {cmd::CmFileOpen, "Get an image from Disk"},
        {cmd::CmFileSave, "Save Image in Raw data format"},
        {cmd::CmFITSSave, "Save Image as a FITs file"},
    };
    // A missing id returns an empty string rather than using operator[], which would insert into
    // the static map.
    auto it = hints.find(id);
    return it == hints.end() ? std::string() : it->second;
}

const std::vector<Accelerator>& accelerators()
{
    // Every entry but one is Ctrl with an upper-case letter; Exit is Alt+X. Ctrl+H and Ctrl+L
    // reach the two bar-level commands, Histogram and Label, which have no pull-down. The shortcut
    // texts in the menu table are only labels, so a key works only if it is listed here.
    static const std::vector<Accelerator> keys = {
        {'O', true, false, cmd::CmFileOpen}, {'S', true, false, cmd::CmFileSave},
        {'Q', true, false, cmd::CmSaveAsFits}, {'Z', true, false, cmd::ZR_Control},
        {'P', true, false, cmd::CmPickStar}, {'W', true, false, cmd::CmFocusFrame},
        {'U', true, false, cmd::undo_restore_option}, {'N', true, false, cmd::CmContrastNormal},
        {'B', true, false, cmd::CmContrastBackGround}, {'M', true, false, cmd::CmStretchMax},
        {'H', true, false, cmd::CmHistogram}, {'L', true, false, cmd::label_image},
        {'X', false, true, cmd::CmExit},
    };
    return keys;
}
