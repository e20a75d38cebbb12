// The INDI client against a real indiserver with the simulators: every report reaches the
// program only through the program's inbox, on the thread that runs it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "indi/indi_server_link.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "platform/program_inbox.h"
#include "support/indi_server.h"

namespace {
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Runs the posted work until DONE holds or SECONDS of real time have passed.
template <class F>
bool take_reports_until(F done, int seconds = 5)
{
    // The deadline is fixed once; posted work runs before each DONE check, so reports are applied
    // on this thread before being looked at, and the 2 ms sleep keeps the loop from spinning.
    const auto end = steady_clock::now() + std::chrono::seconds(seconds);
    while (steady_clock::now() < end) {
        run_posted_work();
        if (done())
            return true;
        std::this_thread::sleep_for(milliseconds(2));
    }
    // Callers wrap the result in ASSERT or EXPECT, so a time-out fails the test.
    return false;
}

class IndiLink : public testing::Test {
protected:
    void SetUp() override
    {
        // Work left posted by an earlier test is run now, so it never reaches this test's link.
        run_posted_work();   // nothing of an earlier test
        std::string error;
        ASSERT_TRUE(server_.start(error)) << error;
    }
    // The waker lambda captures test locals by reference, so it is cleared before they go out of
    // scope.
    void TearDown() override { set_program_waker({}); }

    // Members are destroyed in reverse order, so the link is torn down before the server process.
    IndiServerProcess server_;
    IndiServerLink link_;
};

TEST_F(IndiLink, ReportsWaitInTheInboxUntilTheProgramsThreadTakesThem)
{
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::thread::id> posters;
    // Each post records the calling thread and wakes the waiting test.
    set_program_waker([&] {
        std::lock_guard lock(mutex);
        posters.push_back(std::this_thread::get_id());
        posted.notify_all();
    });
    std::string error;
    ASSERT_TRUE(link_.connect("127.0.0.1", server_.port(), error)) << error;
    {
        std::unique_lock lock(mutex);
        // The predicate form also counts posts made before the wait starts.
        ASSERT_TRUE(posted.wait_for(lock, std::chrono::seconds(5), [&] { return posters.size() >= 3; }));
    }
    // The library has called back several times, yet the program sees nothing of it.
    EXPECT_TRUE(link_.devices().empty());
    // Nothing has been taken from the inbox yet, so the property still reads Missing.
    EXPECT_EQ(link_.state(IndiServerProcess::MOUNT, "CONNECTION"), PropertyState::Missing);
    {
        std::lock_guard lock(mutex);
        for (const auto& id : posters)
            EXPECT_NE(id, std::this_thread::get_id()) << "a report was posted from the program's thread";
    }
    // Only now, with posted work run here, do the reports reach the link.
    ASSERT_TRUE(take_reports_until([&] {
        return link_.state(IndiServerProcess::MOUNT, "CONNECTION") != PropertyState::Missing &&
               link_.state(IndiServerProcess::FOCUSER, "CONNECTION") != PropertyState::Missing;
    }));
    const auto devices = link_.devices();
    EXPECT_NE(std::find(devices.begin(), devices.end(), IndiServerProcess::MOUNT), devices.end());
    // Before connect_device the mount's CONNECT element reads false; the next test reads true
    // after it.
    EXPECT_EQ(link_.switch_on(IndiServerProcess::MOUNT, "CONNECTION", "CONNECT"), false);
}

TEST_F(IndiLink, SendsReachTheDeviceAndItsAnswerComesBack)
{
    std::string error;
    ASSERT_TRUE(link_.connect("127.0.0.1", server_.port(), error)) << error;
    // The CONNECTION property must be reported before the mount is asked to connect.
    ASSERT_TRUE(take_reports_until([&] { return link_.state(IndiServerProcess::MOUNT, "CONNECTION") != PropertyState::Missing; }));
    link_.connect_device(IndiServerProcess::MOUNT);
    // The coordinate arriving shows the connect took effect.
    ASSERT_TRUE(take_reports_until([&] {
        return link_.number(IndiServerProcess::MOUNT, "EQUATORIAL_EOD_COORD", "DEC").has_value();
    }));
    EXPECT_EQ(link_.switch_on(IndiServerProcess::MOUNT, "CONNECTION", "CONNECT"), true);
    // The driver defines its properties one after the other: the guide property may come later.
    ASSERT_TRUE(take_reports_until([&] {
        return !link_.elements(IndiServerProcess::MOUNT, "TELESCOPE_TIMED_GUIDE_NS").empty();
    }));
    EXPECT_EQ(link_.elements(IndiServerProcess::MOUNT, "TELESCOPE_TIMED_GUIDE_NS"),
              (std::vector<std::string>{"TIMED_GUIDE_N", "TIMED_GUIDE_S"}));
}

TEST_F(IndiLink, NoServerAndAServerThatDiesAreTold)
{
    std::string error;
    IndiServerLink other;
    // The port is kept before stopping, so the refused connect targets where a server just was.
    const int nothing_there = server_.port();
    server_.stop();
    // A second link tells this failure apart from the fixture's link.
    EXPECT_FALSE(other.connect("127.0.0.1", nothing_there, error));
    EXPECT_EQ(error, "No INDI server answers at 127.0.0.1:" + std::to_string(nothing_there));
    EXPECT_FALSE(other.connected());

    ASSERT_TRUE(server_.start(error)) << error;
    ASSERT_TRUE(link_.connect("127.0.0.1", server_.port(), error)) << error;
    ASSERT_TRUE(take_reports_until([&] { return !link_.devices().empty(); }));
    server_.kill_now();
    // The dropped connection is noticed only once the posted report is run.
    EXPECT_TRUE(take_reports_until([&] { return !link_.connected(); }));
    // Sending on a dropped link fails at once.
    EXPECT_FALSE(link_.send_numbers(IndiServerProcess::MOUNT, "TELESCOPE_TIMED_GUIDE_NS", {{"TIMED_GUIDE_N", 100}}));

    // A new server later: the same link connects again and hears only the new one.
    ASSERT_TRUE(server_.start(error)) << error;
    // The same link object connects again to the new server.
    ASSERT_TRUE(link_.connect("127.0.0.1", server_.port(), error)) << error;
    EXPECT_TRUE(take_reports_until([&] { return link_.state(IndiServerProcess::MOUNT, "CONNECTION") != PropertyState::Missing; }));
    EXPECT_TRUE(link_.connected());
}
}

namespace {
// The program's pump, counting its drains; the first one also runs FIRST (a command nested there).
class CountingPump : public EventPump {
public:
    explicit CountingPump(std::function<void()> first) : first_(std::move(first)) {}
    void drain(const std::function<void(PressKind)>&) override
    {
        // Post-increment: the first drain sees 0 and runs FIRST; later drains only count.
        if (drains++ == 0)
            first_();
    }
    bool quitting() const override { return false; }
    int drains = 0;

private:
    std::function<void()> first_;
};

// A loopback listener whose queue is full: the host takes no more connections and refuses none,
// like a host that never answers.
class SilentHost {
public:
    SilentHost()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        // a{} leaves the port 0, so bind chooses a free one, which getsockname then reads back.
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // A backlog of 0 leaves room for only a few pending connections.
        listen(listener_, 0);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
        for (int i = 0; i < 3; ++i) {
            // Non-blocking, so each connect returns at once while its handshake completes in the
            // kernel.
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            queued_.push_back(fd);
        }
        // Gives the queued handshakes time to finish before any test connects.
        std::this_thread::sleep_for(milliseconds(100));
    }
    ~SilentHost()
    {
        for (int fd : queued_)
            close(fd);
        close(listener_);
    }
    int port = 0;

private:
    int listener_ = -1;
    std::vector<int> queued_;
};

TEST_F(IndiLink, AHostThatNeverAnswersKeepsTheProgramsEventsFlowing)
{
    SilentHost host;
    const std::string address = "127.0.0.1:" + std::to_string(host.port);
    std::string nested_error;
    // The nested connect runs during the outer one's first drain, while that connect is still
    // waiting.
    CountingPump pump([&] { EXPECT_FALSE(link_.connect("127.0.0.1", host.port, nested_error)); });
    EventPump* program_pump = services().pump;
    // The counting pump stands in for the program's pump until the connect returns, then the
    // original is put back.
    services().pump = &pump;
    std::string error;
    const auto start = steady_clock::now();
    const bool reached = link_.connect("127.0.0.1", host.port, error);
    const auto took = std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
    services().pump = program_pump;
    EXPECT_FALSE(reached);
    EXPECT_EQ(error, "No INDI server answers at " + address);
    EXPECT_EQ(nested_error, "The INDI server at " + address + " is being connected already");
    // The outer connect waits out the library's time-out instead of being refused.
    EXPECT_GE(took, 1500) << "the library's time-out is 2 s";
    // Over 2000 ms this asks for more than 40 drains, at least one about every 50 ms.
    EXPECT_GT(pump.drains, took / 50) << "the program's events waited for the connect";
    EXPECT_FALSE(link_.connected());
}
}
