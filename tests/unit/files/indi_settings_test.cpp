// The INDI choice in "Set Program Defaults": the letter 'i' in the record, the server and device
// names in the side settings file, kept by "Save Changes" and dropped by Cancel, and the device
// list from a real server.
#include <fstream>
#include <sstream>

#include "files/indi_settings.h"
#include "files/settings_file.h"
#include "files/settings_values.h"
#include "files_fixture.h"
#include "platform/device_server.h"
#include "platform/services.h"
#include "support/indi_server.h"

namespace {
std::string text_of(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}

TEST_F(FilesTest, IndiIsSavedInTheRecordAndTheSideFile)
{
    run_script(R"(command CmINI
press 9620
type 9621 "scope.local:7625"
type 9622 "EQMod Mount"
type 9623 "Focuser Simulator"
press 1
)");
    EXPECT_EQ(bytes_of(INI_FILE)[26], 'i');
    const std::string side = text_of(native("c:\\autosave\\Skyvane.conf"));
    EXPECT_NE(side.find("indi_server = scope.local:7625\nindi_mount = EQMod Mount\nindi_focuser = Focuser Simulator\n"),
              std::string::npos) << side;

    // Typed and cancelled: the saved names stay, in memory too.
    run_script("command CmINI\ntype 9622 \"Other\"\npress 2\n");
    EXPECT_EQ(indi_settings().mount, "EQMod Mount");
    // A record with 'i' loads back as INDI.
    telescope = 'n';
    ASSERT_EQ(LoadINIFile(INI_FILE), 0);
    EXPECT_EQ(telescope, 'i');
}

TEST_F(FilesTest, ServerAddresses)
{
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {{"localhost:7624", true, "localhost", 7624}, {"10.0.0.2", true, "10.0.0.2", 7624},
                 {"host:", false, "", 0}, {":7624", false, "", 0}, {"host:99999", false, "", 0},
                 {"host:76a", false, "", 0}, {"my host:7624", false, "", 0}};
    for (const auto& c : cases) {
        std::string host;
        int port = 0;
        EXPECT_EQ(split_server(c.text, host, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}

TEST_F(FilesTest, ListDevicesShowsTheServersDevicesOrWhyNone)
{
    clock_->set_realtime();
    IndiServerProcess server;
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    run_script("command CmINI\ntype 9621 \"" + server.address() + "\"\npress 9624\nshow 9625\npress 2\n");
    EXPECT_NE(transcript().find("field 9625 \"Devices: \\\"Focuser Simulator\\\", \\\"Telescope Simulator\\\"\""),
              std::string::npos) << transcript();
    server.stop();
    services().device_server->disconnect();
    run_script("command CmINI\ntype 9621 \"" + server.address() + "\"\npress 9624\nshow 9625\npress 2\n");
    EXPECT_NE(transcript().find("field 9625 \"No INDI server answers at " + server.address() + "\""),
              std::string::npos) << transcript();
}
