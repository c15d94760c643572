// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

// The invitation exactly as it goes over the wire.
inline const QByteArray kInvitationBytes =
    QByteArray::fromHex("437A792063686365737A20726F7A706F637AB963206772EA203F");

inline constexpr int kWait = 5000;

// The far end of each connection: plain POSIX sockets on loopback, so nothing of the layer
// under test is on both sides. Tests and benchmarks share it, so it uses nothing of QtTest.
class Fd {
public:
    explicit Fd(int descriptor = -1) : fd(descriptor) {}
    Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&&) = delete;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int release() { return std::exchange(fd, -1); }

    int fd;
};

inline sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Bound to 127.0.0.1 (port 0: any), without SO_REUSEADDR; -1 with errno set on failure.
inline int boundOnLoopback(quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(*port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

inline int listenOnLoopback(quint16* port)
{
    const int fd = boundOnLoopback(port);
    ::listen(fd, 16);
    return fd;
}

// A blocking connect (loopback completes it at once), then non-blocking for the test.
inline bool connectTo(int fd, quint16 port)
{
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
        return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
}

// A connected socket that stays blocking, for a peer on a thread of its own; -1 with errno set.
inline int blockingConnectToLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    return fd;
}

inline int connectToLoopback(quint16 port)
{
    const int fd = blockingConnectToLoopback(port);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Waits for the descriptor with the loop running, so our side can do its part meanwhile.
inline void waitFor(int fd, short events)
{
    pollfd entry{fd, events, 0};
    ::poll(&entry, 1, 1);
    QCoreApplication::processEvents();
}

inline int acceptWithin(int listener, int timeout = kWait)
{
    QDeadlineTimer deadline(timeout);
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0 || deadline.hasExpired())
            return fd;
        waitFor(listener, POLLIN);
    }
}

inline bool sendAll(int fd, const QByteArray& bytes, int timeout = kWait)
{
    QDeadlineTimer deadline(timeout);
    qsizetype sent = 0;
    while (sent < bytes.size() && !deadline.hasExpired()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        else
            waitFor(fd, POLLOUT);
    }
    return sent == bytes.size();
}

inline QByteArray readWithin(int fd, qsizetype size, int timeout = kWait)
{
    QDeadlineTimer deadline(timeout);
    QByteArray bytes;
    static char buffer[256 * 1024];
    while (bytes.size() < size && !deadline.hasExpired()) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
        else
            waitFor(fd, POLLIN);
    }
    return bytes;
}

// True once the peer learns that our side closed (end of stream, or a reset).
inline bool seesCloseWithin(int fd, int timeout = kWait)
{
    QDeadlineTimer deadline(timeout);
    char buffer[4096];
    while (!deadline.hasExpired()) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno == ECONNRESET))
            return true;
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n < 0)
            waitFor(fd, POLLIN);
    }
    return false;
}

// Closes with a reset instead of the normal end of stream.
inline void reset(int fd)
{
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd);
}
