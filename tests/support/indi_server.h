// A real indiserver with the telescope and focuser simulators on a free loopback port, started by
// a test and stopped with it (its drivers are in its own process group, stopped together).
#pragma once
#include <string>

class IndiServerProcess {
public:
    IndiServerProcess() = default;
    ~IndiServerProcess() { stop(); }
    IndiServerProcess(const IndiServerProcess&) = delete;
    IndiServerProcess& operator=(const IndiServerProcess&) = delete;

    // Starts the server and returns once it accepts connections (a few seconds at most); false
    // with ERROR when indiserver is missing or did not come up.
    bool start(std::string& error);
    // Ends the server and its drivers at once (SIGKILL: as a crash or a pulled cable would).
    void kill_now();
    void stop();
    // Sends SIGNAL to the server's driver DRIVER (its program name) alone, the server staying up
    // (SIGSTOP: a driver that hangs). False when the server has no such driver.
    bool signal_driver(const std::string& driver, int signal);
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

    static constexpr const char* MOUNT = "Telescope Simulator";
    static constexpr const char* FOCUSER = "Focuser Simulator";

private:
    int pid_ = -1;
    int port_ = 0;
};
