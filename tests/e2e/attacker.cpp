// SPDX-License-Identifier: MIT
// Hostile peers of the game's listener on 127.0.0.1:4444, each a fixed amount of work:
//   attacker reset COUNT        COUNT connections, each closed with a reset (SO_LINGER 0)
//   attacker flood PEERS BYTES  BYTES of text with no zero byte, from PEERS connections at once
//   attacker idle COUNT         COUNT connections that send nothing, held until stdin closes
// Each says on standard output what it did, "ready" once a flood's connections are up or every
// idle connection has been answered, and exits 0 only when the whole amount was done.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint16_t kPort = 4444;
// Connection attempts under way at once: enough to keep the game's accept queue full, few
// enough that the kernel does not drop the handshakes and retry them a second later.
constexpr std::size_t kInFlight = 64;

sockaddr_in gameAddress()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int openSocket(bool nonBlocking)
{
    const int fd =
        ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) {
        std::perror("socket");
        std::exit(2);
    }
    return fd;
}

// Starts a non-blocking connection; -1 when it failed at once.
int startConnecting()
{
    const int fd = openSocket(true);
    const sockaddr_in address = gameAddress();
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        errno == EINPROGRESS)
        return fd;
    ::close(fd);
    return -1;
}

// The connection's error, 0 once it is up.
int connectionError(int fd)
{
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 ? error : errno;
}

// Makes count connections, at most kInFlight under way at once, and hands each that came up to
// done(); returns how many failed. One whose handshake timed out (a game too busy to take it
// while its queue was full, on a loaded machine) is made again: the count is the work.
template <typename Done> int connectAll(long count, Done done)
{
    long started = 0;
    int failed = 0;
    std::vector<pollfd> pending;
    while (started < count || !pending.empty()) {
        while (started < count && pending.size() < kInFlight) {
            ++started;
            const int fd = startConnecting();
            if (fd < 0)
                ++failed;
            else
                pending.push_back({fd, POLLOUT, 0});
        }
        if (::poll(pending.data(), pending.size(), -1) < 0 && errno != EINTR) {
            std::perror("poll");
            std::exit(2);
        }
        for (std::size_t i = pending.size(); i-- > 0;) {
            if (pending[i].revents == 0)
                continue;
            const int fd = pending[i].fd;
            pending[i] = pending.back();
            pending.pop_back();
            const int error = connectionError(fd);
            if (error == 0) {
                done(fd);
            } else {
                ::close(fd);
                if (error == ETIMEDOUT)
                    --started;
                else
                    ++failed;
            }
        }
    }
    return failed;
}

int reset(long count)
{
    long resets = 0;
    const int failed = connectAll(count, [&](int fd) {
        const linger abortive{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        ::close(fd);
        ++resets;
    });
    std::printf("reset %ld connections, %d failed to connect\n", resets, failed);
    return failed == 0 ? 0 : 1;
}

// Text in Windows-1250 with Polish letters and no zero byte, as a chat of strangers would be.
std::vector<char> text(std::size_t size)
{
    static const char pattern[] = "Pchn\xb9\xe6 w t\xea \xb3\xf3\x64\x9f je\xbf"
                                  "a lub o\x9cm skrzy\xf1 fig. ";
    std::vector<char> buffer(size);
    for (std::size_t i = 0; i < size; ++i)
        buffer[i] = pattern[i % (sizeof pattern - 1)];
    return buffer;
}

bool sendAll(int fd, const std::vector<char>& buffer, long long bytes)
{
    while (bytes > 0) {
        const auto chunk = static_cast<std::size_t>(
            std::min<long long>(bytes, static_cast<long long>(buffer.size())));
        const ssize_t sent = ::send(fd, buffer.data(), chunk, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            std::perror("send");
            return false;
        }
        bytes -= sent;
    }
    return true;
}

int flood(int peers, long long bytes)
{
    std::vector<int> fds;
    const sockaddr_in address = gameAddress();
    for (int i = 0; i < peers; ++i) {
        const int fd = openSocket(false);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            std::perror("connect");
            return 1;
        }
        fds.push_back(fd);
    }
    std::printf("ready\n");
    std::fflush(stdout);

    const std::vector<char> buffer = text(64 * 1024);
    std::vector<std::thread> senders;
    std::vector<char> ok(fds.size(), 0);
    for (std::size_t i = 0; i < fds.size(); ++i) {
        const long long share = bytes / peers + (i == 0 ? bytes % peers : 0);
        senders.emplace_back([&, i, share] { ok[i] = sendAll(fds[i], buffer, share); });
    }
    bool all = true;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        senders[i].join();
        all = all && ok[i];
        ::close(fds[i]);
    }
    std::printf("%s %lld bytes from %d peers\n", all ? "sent" : "failed to send", bytes, peers);
    return all ? 0 : 1;
}

int idle(long count)
{
    // Every connection is a descriptor of ours: the default soft limit may be too low.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    std::vector<int> held;
    const int failed = connectAll(count, [&](int fd) { held.push_back(fd); });
    std::printf("ready: %zu connections up, %d failed to connect\n", held.size(), failed);
    std::fflush(stdout);

    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    // The game takes only as many as its descriptors allow and closes the rest.
    long closedByGame = 0;
    for (const int fd : held) {
        pollfd probe{fd, POLLIN, 0};
        if (::poll(&probe, 1, 0) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0)
            ++closedByGame;
        ::close(fd);
    }
    std::printf("held %zu, of which the game had closed %ld\n", held.size(), closedByGame);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const auto mode = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    if (mode == "reset" && argc == 3)
        return reset(std::atol(argv[2]));
    if (mode == "flood" && argc == 4)
        return flood(std::atoi(argv[2]), std::atoll(argv[3]));
    if (mode == "idle" && argc == 3)
        return idle(std::atol(argv[2]));
    std::fprintf(stderr, "usage: attacker reset COUNT | flood PEERS BYTES | idle COUNT\n");
    return 2;
}
