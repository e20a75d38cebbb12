// Every command id of the program by name, in one list: menu items, accelerators, control-bar
// buttons and the internal commands. A command's name is the name of the handler it runs in the
// program's command map (CmStartGuide, ZR_Control, median_enhance); the few commands without a
// handler of their own there are named in the same Cm style. The numbers are the program's
// vocabulary (scripts and the menu use them) and never change; code names them as cmd::CmStartGuide.
#pragma once
#include <optional>
#include <span>
#include <string_view>

#define SKYVANE_COMMAND_IDS(X) \
    /* File menu */ \
    X(CmFileOpen, 24332) \
    X(CmFileSave, 24333) \
    X(CmTifSave, 24334) \
    X(CmFITSSave, 24335) \
    X(CmSaveAsFits, 24336) \
    X(CmFileDelete, 13) \
    X(CmEditFITSText, 19) \
    X(CmDarkFile, 104) \
    X(CmFlatField, 122) \
    X(CmFileComparison, 124) \
    X(CmINI, 121) \
    X(ZR_Control, 12) \
    X(CmPickStar, 21) \
    X(CmFocusFrame, 25) \
    X(CmFocusFrameReset, 26) \
    X(CmFocusAssistant, 951) \
    X(CmTrainGuide, 22) \
    X(CmStartGuide, 23) \
    X(CmGuideGraph, 950) \
    X(CmControl, 24) \
    X(CmPrintSetup, 114) \
    X(CmPrint, 116) \
    X(CmExit, 24310) \
    /* Edit menu */ \
    X(undo_restore_option, 9) \
    X(CmCopy, 24359) \
    /* View menu */ \
    X(CmFit, 301) \
    X(CmGeo, 303) \
    X(CmBig, 123) \
    X(CmColPal, 118) \
    X(CmStretchPal, 119) \
    X(CmStretchMax, 726) \
    X(CmMirror, 302) \
    X(CmPhotometry, 14) \
    X(blink_comparison, 125) \
    X(Cm3D, 15) \
    X(CmRowInt, 16) \
    X(Info, 17) \
    X(CmViewFITSText, 20) \
    /* Label and Histogram, single items on the menu bar */ \
    X(label_image, 8) \
    X(CmHistogram, 6) \
    /* Contrast menu */ \
    X(CmContrastNormal, 1) \
    X(CmContrastPower, 2) \
    X(CmContrastSine, 101) \
    X(CmContrastBackGround, 120) \
    X(CmContrastVarnel, 117) \
    X(CmContrastLog, 102) \
    X(CmContrastAntiLog, 103) \
    X(CmContrastInvert, 105) \
    /* Filters menu */ \
    X(unsharp_enhance, 106) \
    X(highlow_enhance, 107) \
    X(highhigh_enhance, 108) \
    X(smoothsharp_enhance, 109) \
    X(median_enhance, 3) \
    X(gaussian_enhance, 4) \
    X(lowpass_enhance, 5) \
    X(basrelief_enhance, 7) \
    X(gradient_enhance, 18) \
    X(venetian_enhance, 27) \
    /* Merging menu */ \
    X(Subtract_Image, 110) \
    X(Flat_Image, 115) \
    X(Add_Image, 111) \
    X(Average_Image, 126) \
    /* Help menu */ \
    X(Help_Using, 112) \
    X(Help_About, 113) \
    /* Without a menu item: sent by routines or by control-bar buttons */ \
    X(contrast_stretch, 888) \
    X(GuideTelescope, 889) \
    X(PaintIt, 891) \
    X(BlinkOriginal, 925) \
    X(BlinkComparison, 926) \
    X(CmMaxStretchOn, 1901) \
    X(CmMaxStretchOff, 1902) \
    /* Autofocus: the Focus Assistant's button, and scripts */ \
    X(CmAutofocus, 952) \
    /* The camera checks: a focus frame and a binned frame (scripts send them) */ \
    X(CmCheckFocusFrame, 9901) \
    X(CmCheckBinnedFrame, 9902)

namespace cmd {
#define SKYVANE_COMMAND_CONSTANT(name, id) inline constexpr int name = id;
SKYVANE_COMMAND_IDS(SKYVANE_COMMAND_CONSTANT)
#undef SKYVANE_COMMAND_CONSTANT
}

struct CommandName {
    std::string_view name;
    int id;
};

// The list above, in its order.
std::span<const CommandName> command_names();
// The id of the command called NAME, or nothing.
std::optional<int> command_id(std::string_view name);
// The name of command ID, or an empty text for a number the program does not name.
std::string_view command_name(int id);
