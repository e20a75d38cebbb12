// A server of mounts and focusers (an INDI server): named devices with properties of numbers and
// switches, read as last reported and set by name. Reports arrive on the server library's thread
// and reach the program through the program's inbox (platform/program_inbox.h); what this
// interface returns is what the program's thread has taken so far.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class PropertyState { Missing, Idle, Ok, Busy, Alert };

class DeviceServer {
public:
    virtual ~DeviceServer() = default;
    // Connects to HOST:PORT and asks for every device's properties; false with a message naming
    // the address when the server cannot be reached. Reports come in afterwards.
    virtual bool connect(const std::string& host, int port, std::string& error) = 0;
    virtual void disconnect() = 0;
    // True from connect until the server went away (as the program's thread has heard it).
    virtual bool connected() const = 0;
    virtual std::vector<std::string> devices() const = 0;
    // Asks the server to connect DEVICE to its hardware (its CONNECTION property).
    virtual void connect_device(const std::string& device) = 0;

    virtual PropertyState state(const std::string& device, const std::string& property) const = 0;
    virtual std::optional<double> number(const std::string& device, const std::string& property,
                                         const std::string& element) const = 0;
    virtual std::optional<bool> switch_on(const std::string& device, const std::string& property,
                                          const std::string& element) const = 0;
    // The element names of a property, in the device's order.
    virtual std::vector<std::string> elements(const std::string& device, const std::string& property) const = 0;
    // How many reports of the property the program has taken (a new one after a send answers it).
    virtual uint64_t reports(const std::string& device, const std::string& property) const = 0;

    // Sends new values; false when not connected.
    virtual bool send_numbers(const std::string& device, const std::string& property,
                              const std::vector<std::pair<std::string, double>>& values) = 0;
    virtual bool send_switches(const std::string& device, const std::string& property,
                               const std::vector<std::pair<std::string, bool>>& states) = 0;
};
