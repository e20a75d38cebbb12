/*
 * Connects to a device server through libindi and keeps a property table touched only on the
 * program's thread. The Client's callbacks run on the library's thread, copy what they got and
 * post closures through the program's inbox; each closure changes the shared Table only if its
 * session still matches. connect starts a new session and runs the library's connect on a helper
 * thread while events are pumped; a disconnect meanwhile only sets a flag that connect acts on
 * afterwards.
 */
#include "indi_server_link.h"

#include <baseclient.h>
#include <basedevice.h>
#include <indipropertynumber.h>
#include <indipropertyswitch.h>

#include "platform/event_pump.h"
#include "platform/program_inbox.h"
#include "platform/services.h"

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <chrono>
#include <cstdlib>
#include <future>

namespace {
// Any value outside the four listed states falls through to Idle.
PropertyState state_of(IPState s)
{
    switch (s) {
    case IPS_IDLE: return PropertyState::Idle;
    case IPS_OK: return PropertyState::Ok;
    case IPS_BUSY: return PropertyState::Busy;
    case IPS_ALERT: return PropertyState::Alert;
    }
    return PropertyState::Idle;
}

// Builds an owning copy for the posted closure. Number elements get on = false, switch elements
// get number 0, and a property of any other kind has no elements.
IndiServerLink::Report copy_of(INDI::Property property, bool removed)
{
    IndiServerLink::Report r;
    r.device = property.getDeviceName();
    r.property = property.getName();
    r.state = state_of(property.getState());
    r.removed = removed;
    if (removed)
        return r;
    if (auto* numbers = property.getNumber())
        for (const auto& n : *numbers)
            r.elements.push_back({n.getName(), n.getValue(), false});
    if (auto* switches = property.getSwitch())
        for (const auto& s : *switches)
            r.elements.push_back({s.getName(), 0, s.getState() == ISS_ON});
    return r;
}

// The library writes a property in several small pieces; with Nagle's rule each piece after the
// first waits for the server's delayed acknowledgement (some 40 ms). The library does not give
// its socket out, so the socket connected to PORT is found among the process's own and told to
// send at once.
void send_without_delay(int port)
{
    // When /proc/self/fd cannot be opened the delay is left as it is.
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return;
    while (const dirent* entry = readdir(fds)) {
        // atoi gives 0 for . and .., and 0 to 2 are the standard streams; getpeername fails for
        // anything but a connected socket.
        const int fd = std::atoi(entry->d_name);
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (fd <= 2 || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        // Only the peer's port is compared, so any socket connected to that port on any host gets
        // the option.
        const bool v4 = peer.ss_family == AF_INET &&
                        ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port) == port;
        const bool v6 = peer.ss_family == AF_INET6 &&
                        ntohs(reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port) == port;
        if (v4 || v6) {
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
    }
    closedir(fds);
}

// The library's connect waits up to its time-out for a host that does not answer. It runs on a
// thread of its own meanwhile, and the program's thread keeps taking its events (a press there is
// no stop request), so the window stays alive; the program's clock is not read.
bool connect_while_pumping(INDI::BaseClient& client)
{
    // The reference to the client stays valid because this function returns only after the future
    // is ready.
    auto reached = std::async(std::launch::async, [&client] { return client.connectServer(); });
    while (reached.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (EventPump* pump = services().pump)
            pump->drain([](PressKind) {});
    return reached.get();
}

// A removal erases only the property; its device stays listed. Every other report adds one to the
// entry's count: reported new and updated twice reads 3, and after a removal and a fresh report it
// starts again at 1.
void apply(IndiServerLink::Table& table, IndiServerLink::Report& r)
{
    const auto key = std::make_pair(r.device, r.property);
    if (r.removed) {
        table.properties.erase(key);
        return;
    }
    table.devices.insert(r.device);
    auto& entry = table.properties[key];
    entry.state = r.state;
    entry.elements = std::move(r.elements);
    ++entry.reports;
}
}

// The library's side: runs on its listening thread and only posts copies.
class IndiServerLink::Client : public INDI::BaseClient {
public:
    // Closures keep the table alive through their shared_ptr copy even after this client is gone.
    Client(std::shared_ptr<Table> table, uint64_t session) : table_(std::move(table)), session_(session) {}

protected:
    void newDevice(INDI::BaseDevice device) override
    {
        post([name = std::string(device.getDeviceName())](Table& t) { t.devices.insert(name); });
    }
    void newProperty(INDI::Property property) override { post_report(copy_of(property, false)); }
    void updateProperty(INDI::Property property) override { post_report(copy_of(property, false)); }
    void removeProperty(INDI::Property property) override { post_report(copy_of(property, true)); }
    void serverDisconnected(int) override
    {
        // client_ stays; connected() turns false through the table flag.
        post([](Table& t) { t.connected = false; });
    }

private:
    void post_report(Report r)
    {
        post([r = std::move(r)](Table& t) mutable { apply(t, r); });
    }
    // Reports of an earlier connection that arrive late are dropped.
    template <class F>
    void post(F change)
    {
        // connect and disconnect change table->session, so a closure queued under an earlier
        // session does nothing; sessions start at 1, so the 0 left by disconnect matches none.
        post_to_program([table = table_, session = session_, change = std::move(change)]() mutable {
            if (table->session == session)
                change(*table);
        });
    }

    std::shared_ptr<Table> table_;
    uint64_t session_;
};

IndiServerLink::IndiServerLink() : table_(std::make_shared<Table>()) {}

IndiServerLink::~IndiServerLink()
{
    disconnect();
}

bool IndiServerLink::connect(const std::string& host, int port, std::string& error)
{
    const std::string address = host + ":" + std::to_string(port);
    // connect pumps events, so a command may call it again while it waits; that call is refused.
    if (connecting_) {
        error = "The INDI server at " + address + " is being connected already";
        return false;
    }
    disconnect();
    *table_ = Table{};
    // On the second connect the session is 2, and late reports of the first client, carrying 1,
    // are dropped.
    table_->session = ++session_;
    client_ = std::make_unique<Client>(table_, session_);
    client_->setServer(host.c_str(), static_cast<unsigned>(port));
    client_->setConnectionTimeout(2, 0);
    connecting_ = true;
    dropped_while_connecting_ = false;
    const bool reached = connect_while_pumping(*client_);
    connecting_ = false;
    // A disconnect came while connecting: a reached server is let go now that the helper thread is
    // done with the client.
    if (reached && dropped_while_connecting_)
        client_->disconnectServer();
    if (!reached || dropped_while_connecting_) {
        client_.reset();
        // Session 0 drops any report this client already posted.
        table_->session = 0;
        error = reached ? "The INDI server at " + address + " was let go while connecting"
                        : "No INDI server answers at " + address;
        return false;
    }
    send_without_delay(port);
    // A later serverDisconnected report clears this.
    table_->connected = true;
    return true;
}

void IndiServerLink::disconnect()
{
    // A disconnect from a command that ran while connecting waits for the library's connect.
    if (connecting_) {
        dropped_while_connecting_ = true;
        return;
    }
    if (client_) {
        client_->disconnectServer();
        client_.reset();
    }
    // Devices and properties stay until the next connect clears them; session 0 only shuts out
    // further reports.
    table_->connected = false;
    table_->session = 0;
}

bool IndiServerLink::connected() const
{
    return client_ && table_->connected;
}

std::vector<std::string> IndiServerLink::devices() const
{
    return {table_->devices.begin(), table_->devices.end()};
}

void IndiServerLink::connect_device(const std::string& device)
{
    // The result is dropped: nothing is sent when not connected.
    send_switches(device, "CONNECTION", {{"CONNECT", true}, {"DISCONNECT", false}});
}

const IndiServerLink::Table::Entry* IndiServerLink::find(const std::string& device,
                                                         const std::string& property) const
{
    const auto it = table_->properties.find({device, property});
    return it == table_->properties.end() ? nullptr : &it->second;
}

PropertyState IndiServerLink::state(const std::string& device, const std::string& property) const
{
    const auto* entry = find(device, property);
    return entry ? entry->state : PropertyState::Missing;
}

std::optional<double> IndiServerLink::number(const std::string& device, const std::string& property,
                                             const std::string& element) const
{
    // The first element with that name wins; an element of the other kind answers 0 or false, not
    // nullopt.
    if (const auto* entry = find(device, property))
        for (const auto& e : entry->elements)
            if (e.name == element)
                return e.number;
    return std::nullopt;
}

std::optional<bool> IndiServerLink::switch_on(const std::string& device, const std::string& property,
                                              const std::string& element) const
{
    if (const auto* entry = find(device, property))
        for (const auto& e : entry->elements)
            if (e.name == element)
                return e.on;
    return std::nullopt;
}

std::vector<std::string> IndiServerLink::elements(const std::string& device, const std::string& property) const
{
    std::vector<std::string> names;
    if (const auto* entry = find(device, property))
        for (const auto& e : entry->elements)
            names.push_back(e.name);
    return names;
}

uint64_t IndiServerLink::reports(const std::string& device, const std::string& property) const
{
    const auto* entry = find(device, property);
    return entry ? entry->reports : 0;
}

// The vectors sent are the program's own, not the library's copies its thread updates.
bool IndiServerLink::send_numbers(const std::string& device, const std::string& property,
                                  const std::vector<std::pair<std::string, double>>& values)
{
    if (!connected())
        return false;
    // Only the named elements are sent; neither device nor property is checked against the table.
    INDI::PropertyNumber vector(values.size());
    vector.setDeviceName(device.c_str());
    vector.setName(property.c_str());
    for (size_t i = 0; i < values.size(); ++i) {
        vector[i].setName(values[i].first.c_str());
        vector[i].setValue(values[i].second);
    }
    client_->sendNewNumber(vector);
    return true;
}

bool IndiServerLink::send_switches(const std::string& device, const std::string& property,
                                   const std::vector<std::pair<std::string, bool>>& states)
{
    if (!connected())
        return false;
    INDI::PropertySwitch vector(states.size());
    vector.setDeviceName(device.c_str());
    vector.setName(property.c_str());
    for (size_t i = 0; i < states.size(); ++i) {
        vector[i].setName(states[i].first.c_str());
        vector[i].setState(states[i].second ? ISS_ON : ISS_OFF);
    }
    client_->sendNewSwitch(vector);
    return true;
}
