/*
 * Runs indiserver as a child process for tests. start checks the server is installed, picks a free
 * loopback port, and forks; the child starts a new process group, silences its output and execs
 * the server with the telescope and focuser simulator drivers. The parent polls the port until a
 * connection succeeds. stop and kill_now signal the whole group through the negative pid and reap
 * the child, while signal_driver finds one driver among the server's children through /proc.
 */
#include "indi_server.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <thread>

namespace {
// A port nothing listens on now: the kernel's choice for a socket bound to port 0.
int free_port()
{
    // Returns 0 when bind or getsockname fails. The socket is closed before the port is handed
    // out.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// True only when a TCP connect to PORT on loopback succeeds; the connection is closed at once.
bool accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}
}

bool IndiServerProcess::start(std::string& error)
{
    // std::system runs the shell's command -v, which exits nonzero when indiserver is not found on
    // PATH.
    if (std::system("command -v indiserver >/dev/null 2>&1") != 0) {
        error = "indiserver is not installed (tools/install-deps.sh test installs indi-bin)";
        return false;
    }
    port_ = free_port();
    const std::string port_text = std::to_string(port_);
    pid_ = fork();
    if (pid_ == 0) {
        // The child leads a new group whose id is its own pid, so the drivers that indiserver
        // starts share it and one signal to -pid_ reaches them all.
        setpgid(0, 0);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // Its local socket gets a name of its own too, so servers of tests running side by side
        // do not refuse each other.
        const std::string local = "/tmp/skyvane-indiserver-" + port_text;
        execlp("indiserver", "indiserver", "-p", port_text.c_str(), "-u", local.c_str(), "indi_simulator_telescope",
               "indi_simulator_focus", static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit leaves out the exit handlers and stdio buffers the
        // child inherited through fork.
        _exit(127);
    }
    // Also set from the parent, so the group exists before any later kill(-pid_) even if the child
    // has not yet run its own setpgid.
    setpgid(pid_, pid_);
    // Bounded: 100 looks 50 ms apart.
    for (int i = 0; i < 100; ++i) {
        if (accepts(port_))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = "indiserver did not listen on port " + port_text;
    stop();
    return false;
}

void IndiServerProcess::kill_now()
{
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void IndiServerProcess::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // Drivers left behind by a server that ended before them.
    ::kill(-pid_, SIGKILL);
    pid_ = -1;
}

bool IndiServerProcess::signal_driver(const std::string& driver, int signal)
{
    if (pid_ <= 0)
        return false;
    DIR* processes = opendir("/proc");
    if (!processes)
        return false;
    int found = -1;
    while (const dirent* entry = readdir(processes)) {
        // atoi gives 0 for entries that are not numbers, such as "." or "self", which are skipped.
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        // The parent is the fourth field of stat, after the name in parentheses.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // Searching from the right for ')' keeps a process name that contains ')' or spaces from
        // shifting the fields that follow.
        const size_t name_end = line.rfind(')');
        if (name_end == std::string::npos)
            continue;
        std::istringstream rest(line.substr(name_end + 1));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
        std::string program;
        // cmdline holds NUL-separated arguments; only the first, the program as it was started, is
        // compared whole with DRIVER.
        std::getline(cmdline, program, '\0');
        if (parent == pid_ && program == driver)
            found = pid;
    }
    closedir(processes);
    // When several children match, the last one read is the one signalled.
    return found > 0 && ::kill(found, signal) == 0;
}
