// The device server on libindi's client (INDI::BaseClient): every report the library's thread
// receives is copied and handed to the program's thread through the program's inbox; the property
// table the program reads is kept on the program's thread only. The connect keeps the program's
// events flowing while the library waits for the server.
#pragma once
#include <map>
#include <memory>
#include <set>

#include "platform/device_server.h"

class IndiServerLink : public DeviceServer {
public:
    IndiServerLink();
    ~IndiServerLink() override;

    bool connect(const std::string& host, int port, std::string& error) override;
    void disconnect() override;
    bool connected() const override;
    std::vector<std::string> devices() const override;
    void connect_device(const std::string& device) override;

    PropertyState state(const std::string& device, const std::string& property) const override;
    std::optional<double> number(const std::string& device, const std::string& property,
                                 const std::string& element) const override;
    std::optional<bool> switch_on(const std::string& device, const std::string& property,
                                  const std::string& element) const override;
    std::vector<std::string> elements(const std::string& device, const std::string& property) const override;
    uint64_t reports(const std::string& device, const std::string& property) const override;

    bool send_numbers(const std::string& device, const std::string& property,
                      const std::vector<std::pair<std::string, double>>& values) override;
    bool send_switches(const std::string& device, const std::string& property,
                       const std::vector<std::pair<std::string, bool>>& states) override;

    // A copy of one property as the server reported it (public for the client's callbacks).
    struct Element {
        std::string name;
        double number = 0;
        bool on = false;
    };
    struct Report {
        std::string device, property;
        PropertyState state = PropertyState::Idle;
        bool removed = false;
        std::vector<Element> elements;
    };
    // The table the program reads; touched on the program's thread only.
    struct Table {
        bool connected = false;
        uint64_t session = 0;   // which connection the reports belong to
        std::set<std::string> devices;
        struct Entry {
            PropertyState state = PropertyState::Idle;
            std::vector<Element> elements;
            uint64_t reports = 0;
        };
        std::map<std::pair<std::string, std::string>, Entry> properties;
    };

    class Client;

private:
    const Table::Entry* find(const std::string& device, const std::string& property) const;

    std::shared_ptr<Table> table_;
    std::unique_ptr<Client> client_;
    uint64_t session_ = 0;
    bool connecting_ = false;   // the library's connect is under way on its own thread
    bool dropped_while_connecting_ = false;
};
