// The guide log of a training and a guiding run read back whole, as an analysis tool reads it;
// and a log that cannot be written, which guiding outlives.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "guiding/guide_log.h"
#include "sky_run.h"

namespace {
// A still sky with drift and a cloud of 8 s at 100 s, so the guiding run has frames without a star.
const std::string CLOUDY_SKY = STILL_SKY + "seeing_fwhm = 3\n"
                                           "mount.guide_rate_x = 2\n"
                                           "mount.guide_rate_y = 2\n"
                                           "mount.drift_x = 0.05\n"
                                           "mount.drift_y = 0.025\n"
                                           "sky.cloud_start = 100\n"
                                           "sky.cloud_length = 8\n";

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.push_back("");
    return parts;
}

class GuideLogTest : public SkyRun {
protected:
    void settings()
    {
        FITS_Focallen = 40;   // inches: 1016 mm
        guiding_settings('l', 2);
    }

    std::vector<std::string> log_lines() const
    {
        std::ifstream in(guide_log_path());
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }
};

const char* const STAMP = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)";
const char* const NUMBER = R"(-?\d+\.\d{3})";
}

TEST_F(GuideLogTest, TrainingAndGuidingRunsReadBackAsTheLogFormat)
{
    start(CLOUDY_SKY);
    settings();
    picture_and_pick();
    run_script("command CmTrainGuide");
    picture_and_pick();
    camera().record_commands(true);
    run_script("at 300000 key\ncommand CmStartGuide");
    const int guide_frames = guide_frames_read();
    end_program();

    // Named after the local time of its first entry, in the autosave folder.
    const std::string path = guide_log_path();
    EXPECT_TRUE(std::regex_search(
        path, std::regex(R"(/autosave/Skyvane_GuideLog_\d{4}-\d\d-\d\d_\d{6}\.txt$)", std::regex::icase)))
        << path;
    const std::vector<std::string> lines = log_lines();
    ASSERT_GT(lines.size(), 20u);
    size_t i = 0;
    auto next = [&] { return i < lines.size() ? lines[i++] : std::string("<end of log>"); };
    auto expect_match = [&](const std::string& pattern) {
        const std::string line = next();
        EXPECT_TRUE(std::regex_match(line, std::regex(pattern)))
            << "line " << i << ": " << line << "\nexpected " << pattern;
    };
    expect_match(std::string(R"(Skyvane version \S+\. PHD2 log version 2\.5\. Log enabled at )") + STAMP);
    expect_match("");

    // The calibration section: a row per training pulse, a line per direction.
    expect_match(std::string("Calibration Begins at ") + STAMP);
    expect_match(R"(Pixel scale = 2\.35 arc-sec/px, Binning = 1, Focal length = 1016\.00 mm)");
    expect_match("Direction,Step,dx,dy,x,y,Dist");
    for (const char* direction : {"North", "North", "South", "South", "East", "East", "West", "West"})
        expect_match(std::string(direction) + R"(,[12],)" + NUMBER + "," + NUMBER + "," + NUMBER + "," + NUMBER + "," +
                     NUMBER);
    for (const char* direction : {"North", "South", "East", "West"})
        expect_match(std::string(direction) +
                     R"( calibration complete\. Angle = -?\d+\.\d deg, Rate = \d+\.\d{3} px/sec)");
    expect_match(R"(INFO: Rates .*)");
    expect_match(R"(INFO: Training result slewx = 2, slewy = 2, backlashx = \d+, backlashy = \d+)");
    expect_match(R"(Calibration complete, mount = LX200\.)");
    expect_match("");

    // The guiding section: a row per guide frame after the reference frame.
    expect_match(std::string("Guiding Begins at ") + STAMP);
    expect_match(R"(Pixel scale = 2\.35 arc-sec/px, Binning = 1, Focal length = 1016\.00 mm)");
    expect_match("Exposure = 1000 ms");
    expect_match("Mount = LX200, connected, guiding enabled");
    expect_match("Frame,Time,mount,dx,dy,RARawDistance,DECRawDistance,RAGuideDistance,DECGuideDistance,RADuration,"
                 "RADirection,DECDuration,DECDirection,XStep,YStep,StarMass,SNR,ErrorCode");
    int rows = 0, drops = 0, pulses = 0;
    double last_time = -1;
    while (i < lines.size() && std::isdigit(static_cast<unsigned char>(lines[i][0]))) {
        const std::string row = next();
        const std::vector<std::string> f = split(row, ',');
        ++rows;
        ASSERT_GE(f.size(), 18u) << row;
        EXPECT_EQ(f[0], std::to_string(rows)) << row;
        const double t = std::stod(f[1]);
        EXPECT_GT(t, last_time) << row;
        last_time = t;
        if (f[2] == "\"DROP\"") {
            ++drops;
            ASSERT_EQ(f.size(), 19u) << row;
            for (int k = 3; k <= 14; ++k)
                EXPECT_EQ(f[k], "") << row;
            EXPECT_NE(f[17], "0") << row;
            EXPECT_TRUE(std::regex_match(f[18], std::regex("\"[^\"]+\""))) << row;
            continue;
        }
        ASSERT_EQ(f[2], "\"Mount\"") << row;
        ASSERT_EQ(f.size(), 18u) << row;
        for (int k : {3, 4, 5, 6, 7, 8})
            EXPECT_TRUE(std::regex_match(f[k], std::regex(NUMBER))) << row;
        // Raw distances are the offsets (the camera's axes are the mount's).
        EXPECT_EQ(f[5], f[3]);
        EXPECT_EQ(f[6], f[4]);
        // A pulse is a length with its letter, or both fields empty.
        EXPECT_TRUE(std::regex_match(f[9] + "," + f[10], std::regex(R"(\d+,[EW]|,)"))) << row;
        EXPECT_TRUE(std::regex_match(f[11] + "," + f[12], std::regex(R"(\d+,[NS]|,)"))) << row;
        pulses += !f[9].empty();
        EXPECT_EQ(f[13], "");
        EXPECT_EQ(f[14], "");
        EXPECT_GT(std::stod(f[15]), 0) << row;
        EXPECT_EQ(f[17], "0") << row;
    }
    EXPECT_EQ(rows, guide_frames - 1);
    // The cloud: 8 s of 1.15-s frames.
    EXPECT_GE(drops, 5);
    EXPECT_LE(drops, 9);
    EXPECT_GT(pulses, 50);
    expect_match(std::string("Guiding Ends at ") + STAMP);
    expect_match("");
    expect_match(std::string("Log closed at ") + STAMP);
    EXPECT_EQ(i, lines.size());
}

TEST_F(GuideLogTest, AFailedWriteSaysSoOnceAndGuidingGoesOn)
{
    start(CLOUDY_SKY);
    settings();
    // The log fails after its first few hundred bytes: in the middle of the training's rows.
    files_.inject(WriteFault{"Skyvane_GuideLog", false, 300});
    picture_and_pick();
    run_script("command CmTrainGuide");
    picture_and_pick();
    camera().record_commands(true);
    run_script("at 60000 key\ncommand CmStartGuide");
    const std::string t = transcript();
    size_t said = 0;
    for (size_t at = t.find("could not be written"); at != std::string::npos;
         at = t.find("could not be written", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << t;
    EXPECT_NE(t.find("slewx = "), std::string::npos);
    EXPECT_GT(guide_frames_read(), 40);
    EXPECT_NE(t.find("Guiding Terminated"), std::string::npos);
    // What was written stays, cut where the write failed.
    const std::vector<std::string> lines = log_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[2].rfind("Calibration Begins at ", 0), 0u);
}
