/*
 * Answers the program's serial traffic with the fuzzer's bytes, from the master side of a
 * pseudo-terminal. connect makes the master non-blocking, so discard_sent can drain what the
 * program wrote without waiting. Each sync whose sent_total has changed then writes the next
 * length-prefixed reply. Both ports of ReplyingPorts read the same input.
 */
#include "serial_replies.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include "platform/services.h"

void SerialReplies::set_input(const uint8_t* data, size_t size)
{
    input_.assign(data, data + size);
    next_ = 0;
    answered_ = 0;
}

void SerialReplies::connect(int master_fd)
{
    master_ = master_fd;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    answered_ = 0;
}

void SerialReplies::disconnect() { master_ = -1; }

void SerialReplies::lines(bool, bool) {}

void SerialReplies::discard_sent()
{
    uint8_t buf[256];
    while (::read(master_, buf, sizeof buf) > 0) {
    }
}

size_t SerialReplies::sync(uint64_t sent_total)
{
    if (master_ < 0)
        return 0;
    discard_sent();
    if (sent_total == answered_ || next_ >= input_.size())
        return 0;
    // Recorded before writing, so a later sync with the same total sends nothing even if this
    // write stopped short.
    answered_ = sent_total;
    const size_t announced = input_[next_++];
    // An announced length beyond the input is cut short: a length byte of 10 with 3 bytes left
    // sends those 3.
    const size_t length = std::min(announced, input_.size() - next_);
    const uint8_t* reply = input_.data() + next_;
    next_ += length;
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(master_, reply + written, length - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    return written;
}

ReplyingPorts::ReplyingPorts()
{
    for (int port = 0; port < 2; ++port) {
        replies_[port] = std::make_shared<SerialReplies>();
        library_.map_port(port, replies_[port]);
    }
}

void ReplyingPorts::attach(const uint8_t* data, size_t size)
{
    for (auto& replies : replies_)
        replies->set_input(data, size);
    services().serial = &library_;
}

void ReplyingPorts::close()
{
    for (int port = 0; port < 2; ++port)
        library_.SioDone(port);
}
