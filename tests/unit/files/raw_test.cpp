/*
 * Tests for the raw QV image files: loading takes the geometry from the file length alone (752 by
 * 580 samples for full, 376 by 290 for binned) and refuses any other length, keeping the image.
 * Saving writes the image rows as little-endian 16-bit samples that load back unchanged, and a
 * failed save leaves the old file. The partner loader accepts only a file of the current geometry.
 * The open, save and delete dialogs, with their filter choice, and an open during a merge, are
 * driven through scripts and checked against the transcript.
 */
#include <cstring>

#include "analysis/merge_images.h"
#include "commands/caption.h"
#include "files/file_choice.h"
#include "files/fits_file.h"
#include "files/raw_file.h"
#include "files/settings_values.h"
#include "files_fixture.h"
#include "store/flags.h"
#include "store/geometry.h"
#include "store/history.h"
#include "store/planes.h"

namespace {
// Sample i is base + 3i cut to 16 bits, stored low byte first; base 11 gives the bytes 11, 0, 14,
// 0 and so on.
std::vector<uint8_t> qv_file(int samples, uint16_t base)
{
    std::vector<uint8_t> b;
    for (int i = 0; i < samples; ++i) {
        const auto v = static_cast<uint16_t>(base + i * 3);
        b.push_back(static_cast<uint8_t>(v & 0xff));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    return b;
}
}

TEST_F(FilesTest, QvFilesSetTheGeometryFromTheirLength)
{
    binned = 1;
    QV_binned();
    // 752 * 580 = 436160 samples, or 872320 bytes, which is the full-frame length.
    write_bytes("c:\\d\\~full", qv_file(752 * 580, 7));
    FITS_Obj = "old";
    history_append("old");
    LoadZRFile("c:\\d\\~full");
    // The length alone picks full geometry, whatever binned was before.
    EXPECT_EQ(binned, 0);
    EXPECT_EQ(binned21, 1);
    EXPECT_EQ(width1, 752);
    EXPECT_EQ(image_int[0], 7);
    // 7 + 436159 * 3 = 1308484, which the cast cuts to 16 bits, as qv_file did.
    EXPECT_EQ(image_int[752 * 580 - 1], static_cast<uint16_t>(7 + (752 * 580 - 1) * 3));
    EXPECT_EQ(FITS_Obj, "");           // the details were cleared
    EXPECT_EQ(process_info[0], "");

    // 376 * 290 = 109040 samples, or 218080 bytes, the binned length.
    write_bytes("c:\\d\\~bin", qv_file(376 * 290, 11));
    LoadZRFile("c:\\d\\~bin");
    EXPECT_EQ(binned, 1);
    EXPECT_EQ(binned21, 0);
    EXPECT_EQ(height1, 290);
    // Sample 1 is 11 + 3 = 14.
    EXPECT_EQ(image_int[1], 14);
}

TEST_F(FilesTest, UnknownLengthIsRefusedAndTheImageStays)
{
    auto b = qv_file(376 * 290, 0);
    // 218081 bytes matches neither length.
    b.push_back(0);   // 218081 bytes
    write_bytes("c:\\odd", b);
    binned = 0;
    QV_binned();
    image_int[0] = 1234;
    image_name = "before";
    LoadZRFile("c:\\odd");
    // A missing file gets the same message as a wrong length.
    LoadZRFile("c:\\missing");
    EXPECT_EQ(transcript(), "message \"Skyvane\" \"You didn't choose an QV or a suitable FITS File\"\n"
                            "message \"Skyvane\" \"You didn't choose an QV or a suitable FITS File\"\n");
    EXPECT_EQ(binned, 0);
    EXPECT_EQ(image_int[0], 1234);
    EXPECT_EQ(image_name, "before");
}

TEST_F(FilesTest, SavedQvFileIsTheImageRowsAndLoadsBack)
{
    for (int geometry : {1, 0}) {
        binned = geometry;
        QV_binned();
        for (int i = 0; i < width1 * height1; ++i)
            image_int[i] = static_cast<uint16_t>(i * 13);
        SaveZRFile("c:\\q");
        const auto b = bytes_of("c:\\q");
        ASSERT_EQ(b.size(), geometry ? 218080u : 872320u);
        // Sample 1 is 13; stored low byte first, that gives byte 2 = 13 and byte 3 = 0.
        EXPECT_EQ(b[2], 13);   // low byte first
        EXPECT_EQ(b[3], 0);
        std::vector<uint16_t> before(image_int, image_int + width1 * height1);
        std::memset(image_int, 0, sizeof image_int);
        LoadZRFile("c:\\q");
        EXPECT_TRUE(std::equal(before.begin(), before.end(), image_int));
    }
}

TEST_F(FilesTest, FailedQvSaveKeepsTheOldFile)
{
    SaveZRFile("c:\\keep");
    const auto before = bytes_of("c:\\keep");
    image_int[0] = 999;
    // Each injected failure on "keep" is expected to give one of the two messages below, in order,
    // and to leave the file as it was.
    files_.inject({"keep", false, 5000});
    SaveZRFile("c:\\keep");
    files_.inject({"keep", true});
    SaveZRFile("c:\\keep");
    EXPECT_EQ(transcript(), "message \"Skyvane\" \"Unable to create/overwrite QV File\"\n"
                            "message \"Skyvane\" \"Failed to Save QV File\"\n");
    EXPECT_EQ(bytes_of("c:\\keep"), before);
}

TEST_F(FilesTest, PartnerFileMustHaveTheCurrentGeometry)
{
    write_bytes("c:\\full", qv_file(752 * 580, 1));
    write_bytes("c:\\bin", qv_file(376 * 290, 1));
    binned = 1;
    QV_binned();
    trial_int[0] = 77;
    // The full-size file is refused with 1 while binned, and trial_int stays untouched.
    EXPECT_EQ(LoadZRTempFile("c:\\full"), 1);
    EXPECT_EQ(trial_int[0], 77);
    EXPECT_EQ(LoadZRTempFile("c:\\bin"), 0);
    // Sample 1 of qv_file(..., 1) is 1 + 3 = 4.
    EXPECT_EQ(trial_int[1], 4);
    binned = 0;
    QV_binned();
    EXPECT_EQ(LoadZRTempFile("c:\\bin"), 1);
    EXPECT_EQ(LoadZRTempFile("c:\\full"), 0);
    EXPECT_EQ(transcript(), "message \"Skyvane\" \"Sorry, you didn't choose a valid QV File\"\n"
                            "message \"Skyvane\" \"Sorry, you didn't choose a valid QV File\"\n");
}

TEST_F(FilesTest, FilterIndexRule)
{
    struct Case { const char* extension; const char* name; int index; };
    // A name with a tilde gives 1 and one without gives 3, unless the extension is FIT, which
    // gives 2. "a~b" still gives 1, so the tilde need not come first.
    const Case cases[] = {{"", "~m42", 1}, {"", "m42.fit", 3}, {"FIT", "~m42", 2}, {"TIF", "~x.tif", 1},
                          {"TIF", "x.tif", 3}, {"", "a~b", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(filter_index_after(c.extension, c.name), c.index) << c.name;
}

TEST_F(FilesTest, OpenSaveAndDeleteThroughTheDialogs)
{
    run_script(R"(command CmFileSave
choose "c:\\Data\\~M42Raw"
command CmFileOpen
choose "c:\\data\\~m42raw"
)");
    EXPECT_TRUE(exists("c:\\data\\~m42raw"));
    // Saved as "~M42Raw", the file is found only under the lower-case name.
    EXPECT_FALSE(files_.exists(root() + "/c/Data/~M42Raw"));
    EXPECT_EQ(lastfile, "~m42raw");
    // 1 because the name has a tilde.
    EXPECT_EQ(Filter_Index, 1);
    EXPECT_EQ(FileName, "~m42raw");

    // The next open starts on the remembered filter and name; a name without tilde selects "All Files".
    out_.str("");
    run_script(R"(command CmFileSave
choose "c:\\data\\Plain.RAW"
command CmFileSave
choose "c:\\data\\plain.raw"
reply no
choose cancel
command CmFileDelete
choose "c:\\data\\plain.raw"
press 2
command CmFileDelete
choose "c:\\data\\plain.raw"
press 1
)");
    // The save and open filters differ ("FITs" against "FITS"), so both are checked exactly.
    // Replying no to the replace question opens the dialog again; cancel ends it. In the delete
    // dialog, 2 keeps the file and 1 deletes it.
    EXPECT_EQ(transcript(),
              "filedialog save \"Halvoran (~*.)|~*.*|FITs files|*.FIT|All Files(*.*)|*.*|\" -> \"c:\\\\data\\\\Plain.RAW\"\n"
              "caption \"Skyvane - plain.raw\"\n"
              "filedialog save \"Halvoran (~*.)|~*.*|FITs files|*.FIT|All Files(*.*)|*.*|\" -> \"c:\\\\data\\\\plain.raw\"\n"
              "ask \"Save As\" \"plain.raw already exists.\\nDo you want to replace it?\" -> no\n"
              "filedialog save \"Halvoran (~*.)|~*.*|FITs files|*.FIT|All Files(*.*)|*.*|\" -> cancel\n"
              "filedialog open \"Halvoran (~*.)|~*.*|FITS files|*.FIT|All Files(*.*)|*.*|\" -> \"c:\\\\data\\\\plain.raw\"\n"
              "open 9 \"DELETE FILE DIALOG\"\n"
              "close 9 2\n"
              "filedialog open \"Halvoran (~*.)|~*.*|FITS files|*.FIT|All Files(*.*)|*.*|\" -> \"c:\\\\data\\\\plain.raw\"\n"
              "open 9 \"DELETE FILE DIALOG\"\n"
              "close 9 1\n");
    EXPECT_FALSE(exists("c:\\data\\plain.raw"));
    EXPECT_EQ(file_name, native("c:\\data\\plain.raw"));
    // plain.raw has no tilde, so the filter moves to "All Files".
    EXPECT_EQ(Filter_Index, 3);
    EXPECT_TRUE(exists("c:\\data\\~m42raw"));
}

TEST_F(FilesTest, OpenDuringMergeMakesTheImageSoFarThePartner)
{
    SaveZRFile("c:\\~a");
    // While merging, an open loads the file as the partner, and the image so far is the one kept.
    merging = 1;
    image_int[0] = 4321;
    run_script("command CmFileOpen\nchoose \"c:\\\\~a\"\n");
    EXPECT_EQ(trial_int[0], 4321);
    EXPECT_EQ(orig, 0);   // the next clicks mark the partner's position
    EXPECT_NE(image_int[0], 4321);
    merging = 0;
}
