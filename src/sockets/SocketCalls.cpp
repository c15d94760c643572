// SPDX-License-Identifier: MIT
#include "SocketCalls.h"

#include "Exceptions.h"
#include "Text.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace SocketCalls {

namespace {

// Wraps the system calls the socket layer needs and leaves errno set on failure, so the caller
// decides whether to retry, ignore the code or pass it to one of the raising functions. Transfers
// interrupted by a signal are repeated here and never reach the caller as errors. The descriptor
// limit is raised once, while connectionCap reads it afresh at each call.
constexpr rlim_t kMinReservedDescriptors = 128;

QString description(int code)
{
    QString text = QString::fromLocal8Bit(std::strerror(code));
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'.'))
        text.chop(1);
    return text;
}

} // namespace

void raiseSocketError(int code, const char* api)
{
    throw ESocketError(
        QStringLiteral("Windows socket error: %1 (%2), on API '%3'")
            .arg(description(code), QString::number(code), QString::fromLatin1(api)));
}

void raiseAsyncError(int code)
{
    throw ESocketError(QStringLiteral("Asynchronous socket error %1").arg(code));
}

bool wouldBlock(int code)
{
    return code == EAGAIN || code == EWOULDBLOCK;
}

int openStream()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

sockaddr_in ipv4Address(int port, in_addr_t host)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The mask wraps out-of-range ports instead of rejecting them: 65616 becomes 80, and -1
    // becomes 65535.
    address.sin_port = htons(quint16(port & 0xFFFF));
    address.sin_addr.s_addr = host;
    return address;
}

in_addr_t hostFromText(const QString& text)
{
    return ::inet_addr(toWindows1250(text).constData());
}

QString dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

ssize_t sendSome(int fd, const char* data, qsizetype size)
{
    ssize_t sent;
    // MSG_NOSIGNAL: a peer that has gone must give EPIPE here, never a SIGPIPE that ends us.
    do
        sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    return sent;
}

ssize_t receiveSome(int fd, char* data, qsizetype size, int flags)
{
    ssize_t received;
    // Only EINTR repeats the call; a result of 0, the peer's end of stream, is returned as it is.
    do
        received = ::recv(fd, data, size_t(size), flags | MSG_DONTWAIT);
    while (received < 0 && errno == EINTR);
    return received;
}

int bytesWaiting(int fd)
{
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) < 0)
        return -1;
    return waiting;
}

int openReserve()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void raiseDescriptorLimit()
{
    static bool raised = false;
    // The flag is set before the attempt, so a failed raise is not tried again.
    if (std::exchange(raised, true))
        return;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int connectionCap()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    // Clamped because an unlimited value would not fit the int returned below.
    const rlim_t soft = std::min<rlim_t>(limit.rlim_cur, INT_MAX);
    const rlim_t reserved = std::max(soft / 4, kMinReservedDescriptors);
    // A limit of 1024 reserves 256 and leaves 768; 256 reserves the minimum 128 and leaves 128. At
    // 128 or less the unsigned subtraction could wrap, hence the test.
    return soft > reserved ? int(soft - reserved) : 0;
}

} // namespace SocketCalls
