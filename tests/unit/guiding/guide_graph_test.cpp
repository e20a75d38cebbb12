// The guide graph on a live run, through its recorded drawing and its texts: it follows training
// pulse by pulse and sums it up, draws every guide frame, pulse and missing star of a guiding run,
// and its statistics agree with the simulator's truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "guiding/guide_graph.h"
#include "guiding/guide_record.h"
#include "guiding/info_dialog.h"
#include "sky_run.h"
#include "support/analysis_support.h"

namespace {
const std::string CLOUDY_SKY = STILL_SKY + "seeing_fwhm = 3\n"
                                           "mount.guide_rate_x = 2\n"
                                           "mount.guide_rate_y = 2\n"
                                           "mount.drift_x = 0.05\n"
                                           "mount.drift_y = 0.025\n"
                                           "sky.cloud_start = 100\n"
                                           "sky.cloud_length = 8\n";

class GuideGraphTest : public SkyRun {
protected:
    void settings()
    {
        guiding_settings('l', 2);
    }
    std::string text(int id) const { return guide_graph_window()->GetText(id); }

    static int lines_in(const RecordingPainter& p, Rgb colour)
    {
        return static_cast<int>(
            std::count_if(p.lines.begin(), p.lines.end(), [&](const DrawnLine& l) { return l.pen == colour; }));
    }
    static int fills_in(const RecordingPainter& p, Rgb colour)
    {
        return static_cast<int>(std::count_if(p.fills.begin(), p.fills.end(),
                                              [&](const RecordingPainter::Filled& f) { return f.colour == colour; }));
    }
};
}

TEST_F(GuideGraphTest, FollowsTrainingAndSumsItUp)
{
    start(CLOUDY_SKY);
    FITS_Focallen = 40;
    settings();
    picture_and_pick();
    run_script("command CmGuideGraph\ncommand CmTrainGuide");
    ASSERT_NE(guide_graph_window(), nullptr);
    EXPECT_NE(transcript().find("open 950 \"Guide Graph\""), std::string::npos);
    // The last pulse and what it moved, then the summary in decimals (the mount: 2 px/s each way).
    EXPECT_EQ(
        text(TGuideGraphDialog::TEXT_TRAINING).rfind("Training step 8 of 8: 2000 ms west, the star moved dx -", 0), 0u)
        << text(TGuideGraphDialog::TEXT_TRAINING);
    double rx = 0, ry = 0, bx = 0, by = 0;
    ASSERT_EQ(std::sscanf(text(TGuideGraphDialog::TEXT_SUMMARY).c_str(),
                          "Trained: east-west %lf px/s, north-south %lf px/s; backlash %lf px RA, %lf px Dec", &rx, &ry,
                          &bx, &by),
              4)
        << text(TGuideGraphDialog::TEXT_SUMMARY);
    EXPECT_NEAR(rx, 2.0, 0.1);
    EXPECT_NEAR(ry, 2.0, 0.15);
    EXPECT_LT(bx, 0.3);
    EXPECT_LT(by, 0.3);
    // With the focal length known, the same in arcseconds (2.35"/px in x, 4.55"/px in y).
    double ax = 0, ay = 0;
    ASSERT_EQ(std::sscanf(text(TGuideGraphDialog::TEXT_SUMMARY_ARCSEC).c_str(),
                          "In arcseconds: east-west %lf \"/s, north-south %lf \"/s", &ax, &ay),
              2)
        << text(TGuideGraphDialog::TEXT_SUMMARY_ARCSEC);
    EXPECT_NEAR(ax, rx * 2.355, 0.01);
    EXPECT_NEAR(ay, ry * 4.547, 0.02);
    // The Part's own box is still there, whole pixels.
    EXPECT_NE(transcript().find("\"slewx =     2, slewy =     2\\nbacklashx =     0, backlashy =     0\""),
              std::string::npos);
}

TEST_F(GuideGraphTest, DrawsEveryFramePulseAndMissingStarOfALiveRun)
{
    start(CLOUDY_SKY);
    settings();
    picture_and_pick();
    run_script("command CmTrainGuide");
    picture_and_pick();
    // Opened from "Guiding Info" while guiding runs; it stays open after guiding ends.
    camera().record_commands(true);
    run_script("at 5000 press " + std::to_string(TInfoDialog::BUTTON_GRAPH) + "\nat 180000 key\ncommand CmStartGuide");
    TGuideGraphDialog* graph = guide_graph_window();
    ASSERT_NE(graph, nullptr);
    const GuideRecord& record = guide_record();
    const int frames = guide_frames_read() - 1;   // the first frame is the reference
    ASSERT_EQ(static_cast<int>(record.frames().size()), frames);
    ASSERT_LE(frames, TGuideGraphDialog::SHOWN_FRAMES);
    int with_star = 0, ra_pulses = 0, dec_pulses = 0, missing = 0;
    for (const GuideFrame& f : record.frames()) {
        with_star += f.star;
        ra_pulses += f.ra.ms > 0;
        dec_pulses += f.dec.ms > 0;
        missing += !f.star;
    }
    EXPECT_GE(missing, 5);
    EXPECT_GT(ra_pulses, 20);

    RecordingPainter painter;
    graph->Paint(painter);
    // A line from each frame with a star to the next, per axis; a bar per pulse; a mark per missing star.
    EXPECT_EQ(lines_in(painter, graph_colour::RA_LINE), with_star - 1);
    EXPECT_EQ(lines_in(painter, graph_colour::DEC_LINE), with_star - 1);
    EXPECT_EQ(fills_in(painter, graph_colour::RA_BAR), ra_pulses);
    EXPECT_EQ(fills_in(painter, graph_colour::DEC_BAR), dec_pulses);
    EXPECT_EQ(lines_in(painter, graph_colour::MISSING), missing);
    // Every point within the plot, the last one where the last frame's x error belongs (2 px scale).
    const Rect& plot = TGuideGraphDialog::PLOT;
    const int mid = (plot.top + plot.bottom) / 2;
    for (const DrawnLine& l : painter.lines)
        if (l.pen == graph_colour::RA_LINE) {
            EXPECT_GE(l.x1, plot.left);
            EXPECT_LE(l.x2, plot.right);
            EXPECT_GE(std::min(l.y1, l.y2), plot.top);
            EXPECT_LE(std::max(l.y1, l.y2), plot.bottom);
        }
    const GuideFrame* last = nullptr;
    for (const GuideFrame& f : record.frames())
        if (f.star)
            last = &f;
    ASSERT_NE(last, nullptr);
    const DrawnLine* last_ra = nullptr;
    for (const DrawnLine& l : painter.lines)
        if (l.pen == graph_colour::RA_LINE)
            last_ra = &l;
    ASSERT_NE(last_ra, nullptr);
    EXPECT_NEAR(last_ra->y2, mid - last->error.dx / 2 * (plot.height() / 2.0), 1.0);

    // The statistics agree with the truth: the star was held to a tenth or two of a pixel.
    double rms_x = 0, rms_y = 0, total = 0;
    int counted = 0;
    ASSERT_EQ(std::sscanf(graph->GetText(TGuideGraphDialog::TEXT_RMS_RUN).c_str(),
                          "Run (%d frames): RMS x %lf, y %lf, total %lf px", &counted, &rms_x, &rms_y, &total),
              4)
        << graph->GetText(TGuideGraphDialog::TEXT_RMS_RUN);
    EXPECT_EQ(counted, with_star);
    EXPECT_GT(rms_x, 0.02);
    EXPECT_LT(rms_x, 0.3);
    EXPECT_LT(rms_y, 0.3);
    EXPECT_EQ(
        graph->GetText(TGuideGraphDialog::TEXT_FRAMES).rfind("Frames: " + std::to_string(frames) + " this run", 0), 0u);
    EXPECT_EQ(graph->GetText(TGuideGraphDialog::TEXT_ARCSEC), "Arcseconds: give the focal length in the FITS details");

    // A wider scale draws the same errors nearer the zero line; Clear empties the plot.
    const int amplitude_2 = std::abs(last_ra->y2 - mid);
    graph->user_clicked(TGuideGraphDialog::RADIO_SCALE_8);
    RecordingPainter wide;
    graph->Paint(wide);
    EXPECT_EQ(graph->y_scale(), 8);
    int amplitude_8 = -1;
    for (const DrawnLine& l : wide.lines)
        if (l.pen == graph_colour::RA_LINE)
            amplitude_8 = std::abs(l.y2 - mid);
    EXPECT_NEAR(amplitude_8, amplitude_2 / 4.0, 1.0);
    graph->user_clicked(TGuideGraphDialog::BUTTON_CLEAR);
    RecordingPainter cleared;
    graph->Paint(cleared);
    EXPECT_EQ(lines_in(cleared, graph_colour::RA_LINE), 0);
    EXPECT_EQ(fills_in(cleared, graph_colour::RA_BAR), 0);
}
