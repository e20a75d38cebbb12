/*
 * Provides the Sio serial calls over POSIX terminals for a fixed array of ports, each mapped
 * either to a device path or to a simulated SerialPeer. Mapping only records the choice, and
 * SioReset opens the port. A simulated port opens through a pseudo-terminal whose master end the
 * peer receives. Every other call needs an open port and otherwise returns SIO_BADPORT. Around
 * reads, writes, clears and line changes, sync lets the peer advance and waits for its reply
 * bytes.
 */
#include "posix_serial_library.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// B0 marks an unknown code, which SioBaud refuses before touching the device.
speed_t speed_of(int code)
{
    switch (code) {
    case BAUD110: return B110;
    case BAUD300: return B300;
    case BAUD1200: return B1200;
    case BAUD2400: return B2400;
    case BAUD4800: return B4800;
    case BAUD9600: return B9600;
    case BAUD19200: return B19200;
    case BAUD38400: return B38400;
    case BAUD57600: return B57600;
    case BAUD115200: return B115200;
    default: return B0;
    }
}

bool make_raw(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    // After cfmakeraw, both software and RTS/CTS flow control are turned off, so every byte passes
    // as sent.
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // CLOCAL ignores carrier detect, so the port works without modem signals; CREAD enables the
    // receiver.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~CRTSCTS;
    // VMIN and VTIME both zero make read return at once with whatever is queued, possibly nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

int pending_input(int fd)
{
    int n = 0;
    // A failed query counts as nothing pending.
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}
}

PosixSerialLibrary::~PosixSerialLibrary()
{
    for (auto& p : ports_)
        close_port(p);
}

void PosixSerialLibrary::map_port(int port, const std::string& path)
{
    if (port < 0 || port >= PORTS)
        return;
    // An open port is closed first; the new mapping is used at the next SioReset.
    close_port(ports_[port]);
    ports_[port].path = path;
    ports_[port].peer.reset();
}

void PosixSerialLibrary::map_port(int port, std::shared_ptr<SerialPeer> peer)
{
    if (port < 0 || port >= PORTS)
        return;
    close_port(ports_[port]);
    ports_[port].path.clear();
    ports_[port].peer = std::move(peer);
}

bool PosixSerialLibrary::is_open(int port) const
{
    return port >= 0 && port < PORTS && ports_[port].fd >= 0;
}

bool PosixSerialLibrary::dtr(int port) const { return is_open(port) && ports_[port].dtr; }
bool PosixSerialLibrary::rts(int port) const { return is_open(port) && ports_[port].rts; }

PosixSerialLibrary::Port* PosixSerialLibrary::open_port(int port)
{
    if (port < 0 || port >= PORTS || ports_[port].fd < 0)
        return nullptr;
    return &ports_[port];
}

void PosixSerialLibrary::close_port(Port& p)
{
    // The peer hears of the disconnect only when the port was open; the slot's state is reset, so
    // a later SioReset starts clean.
    if (p.fd >= 0) {
        if (p.peer)
            p.peer->disconnect();
        ::close(p.fd);
    }
    if (p.master >= 0)
        ::close(p.master);
    p.fd = p.master = -1;
    p.sent = 0;
    p.dtr = p.rts = false;
}

// The simulated device takes what was written and delivers what is due. A pseudo-terminal hands
// bytes over asynchronously (microseconds), so the reply bytes are waited for until the program's
// end holds them all: a read then sees exactly what the device has sent by the clock's time.
void PosixSerialLibrary::sync(Port& p)
{
    if (!p.peer || p.master < 0)
        return;
    // Bytes already waiting are counted first, so the wait covers them plus the new ones: 3
    // waiting and 5 written waits until 8 are readable.
    const int before = pending_input(p.fd);
    // The peer receives the running total of bytes sent on this port and returns how many reply
    // bytes it wrote.
    const size_t wrote = p.peer->sync(p.sent);
    if (wrote == 0)
        return;
    // The two-second bound keeps an undelivered byte from hanging the caller.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (pending_input(p.fd) < before + static_cast<int>(wrote) && std::chrono::steady_clock::now() < give_up) {
        // poll can sleep only while nothing is waiting; otherwise it would return at once.
        if (before == 0) {
            pollfd pfd{p.fd, POLLIN, 0};
            ::poll(&pfd, 1, 5);
        } else {
            ::usleep(20);   // unread bytes make the descriptor readable already
        }
    }
}

void PosixSerialLibrary::service(int port)
{
    if (Port* p = open_port(port))
        sync(*p);
}

int PosixSerialLibrary::SioReset(int port, int rx_queue, int tx_queue)
{
    if (port < 0 || port >= PORTS)
        return SIO_BADPORT;
    if (rx_queue < 0 || tx_queue < 0)
        return SIO_BADPAR;
    Port& p = ports_[port];
    close_port(p);
    if (p.peer) {
        // The program uses the slave end of a non-blocking pseudo-terminal pair, and the peer gets
        // the master.
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0)
            return SIO_NOOPEN;
        char name[128];
        if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
            ::close(master);
            return SIO_NOOPEN;
        }
        const int fd = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            ::close(master);
            return SIO_NOOPEN;
        }
        if (!make_raw(fd)) {
            ::close(fd);
            ::close(master);
            return SIO_NOOPEN;
        }
        p.fd = fd;
        p.master = master;
        // connect comes last, once the slave is open and raw.
        p.peer->connect(master);
        return 0;
    }
    // A port with neither a peer nor a path cannot be opened.
    if (p.path.empty())
        return SIO_NOOPEN;
    const int fd = ::open(p.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return SIO_NOOPEN;
    if (!make_raw(fd)) {   // not a terminal device
        ::close(fd);
        return SIO_NOOPEN;
    }
    p.fd = fd;
    return 0;
}

int PosixSerialLibrary::SioBaud(int port, int baud_code)
{
    Port* p = open_port(port);
    if (!p)
        return SIO_BADPORT;
    const speed_t speed = speed_of(baud_code);
    if (speed == B0)
        return SIO_BADPAR;
    termios t{};
    if (::tcgetattr(p->fd, &t) != 0)
        return SIO_IOERR;
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    return ::tcsetattr(p->fd, TCSANOW, &t) == 0 ? 0 : SIO_IOERR;
}

int PosixSerialLibrary::SioParms(int port, int parity, int stop_bits, int data_bits)
{
    Port* p = open_port(port);
    if (!p)
        return SIO_BADPORT;
    if ((parity != NoParity && parity != OddParity && parity != EvenParity) ||
        (stop_bits != OneStopBit && stop_bits != TwoStopBits) || data_bits < 5 || data_bits > 8)
        return SIO_BADPAR;
    termios t{};
    if (::tcgetattr(p->fd, &t) != 0)
        return SIO_IOERR;
    t.c_cflag &= ~(PARENB | PARODD | CSTOPB | CSIZE);
    if (parity != NoParity)
        t.c_cflag |= PARENB | (parity == OddParity ? PARODD : 0);
    if (stop_bits == TwoStopBits)
        t.c_cflag |= CSTOPB;
    // The check above holds data_bits - 5 to 0..3, so 8 data bits select CS8.
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[data_bits - 5];
    return ::tcsetattr(p->fd, TCSANOW, &t) == 0 ? 0 : SIO_IOERR;
}

int PosixSerialLibrary::set_line(Port& p, char cmd, int bit, bool& state)
{
    if (cmd != 'S' && cmd != 'C')
        return SIO_BADPAR;
    int bits = bit;
    // Errors other than ENOTTY and EINVAL fail the call before the recorded state changes.
    if (::ioctl(p.fd, cmd == 'S' ? TIOCMBIS : TIOCMBIC, &bits) != 0 && errno != ENOTTY && errno != EINVAL)
        return SIO_IOERR;
    // A pseudo-terminal has no modem lines: the request is recorded for the device on its end.
    state = cmd == 'S';
    // STATE is p.dtr or p.rts itself, so the peer sees both lines including the one just set.
    if (p.peer)
        p.peer->lines(p.dtr, p.rts);
    sync(p);
    return 0;
}

int PosixSerialLibrary::SioDTR(int port, char cmd)
{
    Port* p = open_port(port);
    return p ? set_line(*p, cmd, TIOCM_DTR, p->dtr) : SIO_BADPORT;
}

int PosixSerialLibrary::SioRTS(int port, char cmd)
{
    Port* p = open_port(port);
    return p ? set_line(*p, cmd, TIOCM_RTS, p->rts) : SIO_BADPORT;
}

int PosixSerialLibrary::SioPuts(int port, const char* text, int count)
{
    Port* p = open_port(port);
    if (!p)
        return SIO_BADPORT;
    if (count < 0 || (count > 0 && !text))
        return SIO_BADPAR;
    // Non-blocking writes may take only part of the text; each accepted chunk adds to SENT, the
    // total sync hands the peer.
    int done = 0;
    int stalls = 0;
    while (done < count) {
        const ssize_t n = ::write(p->fd, text + done, static_cast<size_t>(count - done));
        if (n > 0) {
            done += static_cast<int>(n);
            p->sent += static_cast<uint64_t>(n);
            stalls = 0;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return SIO_IOERR;
        } else {
            // The output queue is full: let the far end take bytes, then wait for room.
            sync(*p);
            pollfd pfd{p->fd, POLLOUT, 0};
            ::poll(&pfd, 1, 10);
            // After 500 stalls in a row of up to 10 ms each, the partial count is returned, or
            // SIO_IOERR when nothing went out.
            if (++stalls > 500)
                return done > 0 ? done : SIO_IOERR;
        }
    }
    // A final sync lets the peer answer the whole text before the caller reads.
    sync(*p);
    return done;
}

int PosixSerialLibrary::SioPutc(int port, char byte)
{
    const int r = SioPuts(port, &byte, 1);
    // One accepted byte becomes 0; an error code passes through.
    return r == 1 ? 0 : r;
}

// A real port waits in tcdrain until the UART has shifted out its last byte; a simulated device
// lets the program's clock run to the moment its line has carried them.
int PosixSerialLibrary::SioDrain(int port)
{
    Port* p = open_port(port);
    if (!p)
        return SIO_BADPORT;
    if (p->peer) {
        // The first sync hands the peer everything sent; after its drain, the second collects
        // replies that became due.
        sync(*p);
        p->peer->drain();
        sync(*p);
        return 0;
    }
    while (::tcdrain(p->fd) != 0)
        if (errno != EINTR)
            return SIO_IOERR;
    return 0;
}

int PosixSerialLibrary::SioGets(int port, char* buffer, int count)
{
    Port* p = open_port(port);
    if (!p)
        return SIO_BADPORT;
    if (count < 0 || (count > 0 && !buffer))
        return SIO_BADPAR;
    // sync runs even for a zero count, so the peer is still advanced.
    sync(*p);
    if (count == 0)
        return 0;
    // With VMIN and VTIME zero on a non-blocking descriptor, the read never waits; no data returns
    // 0.
    const ssize_t n = ::read(p->fd, buffer, static_cast<size_t>(count));
    if (n >= 0)
        return static_cast<int>(n);
    return (errno == EAGAIN || errno == EINTR) ? 0 : SIO_IOERR;
}

int PosixSerialLibrary::SioRxClear(int port)
{
    Port* p = open_port(port);
    if (!p)
        return SIO_BADPORT;
    // Syncing first means replies already due are discarded with the rest rather than arriving
    // after the clear.
    sync(*p);
    return ::tcflush(p->fd, TCIFLUSH) == 0 ? 0 : SIO_IOERR;
}

int PosixSerialLibrary::SioDone(int port)
{
    Port* p = open_port(port);
    if (!p)
        return SIO_BADPORT;
    // The slot keeps its path or peer mapping, so SioReset can open it again.
    close_port(*p);
    return 0;
}
