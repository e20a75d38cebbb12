// Guiding through a mount on a real indiserver, the program's clock following real time: the
// server killed mid-guiding ends guiding with a message naming it, within seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "camera/zr_readout.h"
#include "files/settings_values.h"
#include "platform/message_box.h"
#include "platform/side_settings.h"
#include "sky_run.h"
#include "support/indi_server.h"
#include "telescope/indi_mount.h"

namespace {
using RealTime = std::chrono::steady_clock;

// The message boxes of a session, each noted with the real time it appeared.
class TimedBoxes : public MessageBoxes {
public:
    TimedBoxes(MessageBoxes& inner, std::vector<std::pair<std::string, RealTime::time_point>>& seen)
        : inner_(inner), seen_(seen) {}
    BoxAnswer show(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon) override
    {
        seen_.push_back({text, RealTime::now()});
        return inner_.show(caption, text, buttons, icon);
    }

private:
    MessageBoxes& inner_;
    std::vector<std::pair<std::string, RealTime::time_point>>& seen_;
};

class GuidingIndiTest : public SkyRun {
protected:
    IndiServerProcess server_;
    std::vector<std::pair<std::string, RealTime::time_point>> boxes_seen_;
    std::unique_ptr<TimedBoxes> timed_;
};
}

TEST_F(GuidingIndiTest, AServerKilledMidGuidingEndsGuidingWithAMessage)
{
    start(STILL_SKY + "seeing_fwhm = 3\nmount.drift_x = 0.05\n");
    clock_->set_realtime();
    std::string error;
    ASSERT_TRUE(server_.start(error)) << error;
    telescope = 'i';
    star_mask = 8;
    exp_range = 's';
    exp_value = 1;
    slewx = slewy = 2;
    save_settings();
    side_settings().set_string("indi_server", server_.address());
    side_settings().set_string("indi_mount", IndiServerProcess::MOUNT);
    ASSERT_TRUE(save_side_settings());
    picture_and_pick();

    on_session_ = [this](Services& s) {
        timed_ = std::make_unique<TimedBoxes>(*s.boxes, boxes_seen_);
        s.boxes = timed_.get();
    };
    RealTime::time_point killed;
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        killed = RealTime::now();
        server_.kill_now();
    });
    // The key at 60 s would end a run that ignored the dead server.
    run_script("at 60000 key\ncommand CmStartGuide");
    killer.join();
    ASSERT_GE(boxes_seen_.size(), 2u) << transcript();
    const auto& [gone, when] = boxes_seen_[boxes_seen_.size() - 2];
    EXPECT_EQ(gone, "The INDI server at " + server_.address() + " stopped answering");
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(when - killed).count(), 5000);
    EXPECT_EQ(boxes_seen_.back().first, "Guiding Terminated");
    EXPECT_EQ(guiding, 0);
}
