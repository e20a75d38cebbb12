/*
 * Sets up and tears down each ProgramTest. SetUp makes a temporary root, a virtual clock starting
 * at a fixed tick, the paths and an empty script session, writes any simulator keys to sim.conf,
 * installs the devices and starts the program. run_script swaps in a new session for further
 * lines, and TearDown resets the global services and deletes the root.
 */
#include "fixture.h"

#include <cstdlib>
#include <filesystem>

#include "app/application.h"
#include "platform/services.h"

void ProgramTest::SetUp()
{
    char pattern[] = "/tmp/skyvane-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
    clock_ = std::make_unique<VirtualClock>(1700000000);
    paths_ = std::make_unique<Paths>(root_, files_);
    // The empty session is run first because its headless UI fills services(), which
    // install_devices is then given.
    run_script("");
    if (!sim_config_.empty()) {
        options_.sim_config = root_ + "/sim.conf";
        ASSERT_TRUE(files_.write_all(options_.sim_config, sim_config_.data(), sim_config_.size()));
    }
    std::string error;
    ASSERT_TRUE(install_devices(options_, *clock_, services(), devices_, error)) << error;
    start_program();
}

void ProgramTest::run_script(const std::string& script)
{
    std::string error;
    auto parsed = parse_script(script, error);
    ASSERT_TRUE(parsed) << error;
    // A new session replaces the user-facing services; the devices stay as installed. The old
    // services go only after the new ones are in place.
    auto session = std::make_unique<ScriptSession>(std::move(*parsed), *clock_, out_);
    auto ui = std::make_unique<HeadlessUi>(*session);
    Services& s = services();
    ui->install(s, *clock_, files_, *paths_, clipboard_, printer_);
    frame_ = &ui->frame();
    ui_ = std::move(ui);
    session_ = std::move(session);
    if (on_session_)
        on_session_(s);
    if (!script.empty())
        session_->run_lines();
}

void ProgramTest::TearDown()
{
    // The services are cleared before the root is removed.
    services() = Services{};
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}
