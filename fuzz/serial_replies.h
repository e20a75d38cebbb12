// A device on the far end of the serial port that answers with the fuzzer's bytes: the input is a
// list of replies, each a length byte and that many bytes. Whenever the program has written
// something new, the next reply goes onto the line. What the program wrote is read and dropped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/posix/posix_serial_library.h"
#include "platform/serial_library.h"

class SerialReplies : public SerialPeer {
public:
    void set_input(const uint8_t* data, size_t size);

    void connect(int master_fd) override;
    void disconnect() override;
    size_t sync(uint64_t sent_total) override;
    void lines(bool dtr, bool rts) override;
    // The replies have no line timing: every byte is on its way at once.
    void drain() override {}

private:
    void discard_sent();

    std::vector<uint8_t> input_;
    size_t next_ = 0;
    int master_ = -1;
    uint64_t answered_ = 0;   // sent_total when the last reply went out
};

// The real serial library with both ports on pseudo-terminals whose far ends answer with the same
// replies, installed as the program's serial library.
class ReplyingPorts {
public:
    ReplyingPorts();
    // Installs the library in the services and starts the replies from DATA on both ports.
    void attach(const uint8_t* data, size_t size);
    // Closes both ports, so the next input opens them afresh.
    void close();

private:
    PosixSerialLibrary library_;
    std::shared_ptr<SerialReplies> replies_[2];
};
