// SPDX-License-Identifier: MIT
#include "ServerSocket.h"

#include "Events.h"
#include "Exceptions.h"
#include "SocketCalls.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

using namespace SocketCalls;

namespace {

constexpr int kBacklog = 5;
// Accepting is bounded per wake-up so that a burst of peers cannot starve the rest of the loop;
// level-triggered readiness brings us back for what is left.
constexpr int kMaxAcceptsPerWake = 64;
constexpr int kAcceptPauseMs = 100;
// The receive buffer of accepted connections, set on the listener so that they inherit it (and
// the window they advertise follows it). Linux doubles the figure for its own bookkeeping, so
// what waits at a read stays within TCustomWinSocket::kMaxPiece.
constexpr int kReceiveBufferBytes = TCustomWinSocket::kMaxPiece / 2;

// Accepted connections of every listener: they share one descriptor table.
int acceptedConnections = 0;

} // namespace

TServerSocket::TServerSocket(QObject* parent) : QObject(parent)
{
    SocketPoller::instance(); // the layer starts with its first component
    m_acceptPause.setSingleShot(true);
    m_acceptPause.setInterval(kAcceptPauseMs);
    connect(&m_acceptPause, &QTimer::timeout, this, [this] { setAccepting(true); });
}

TServerSocket::~TServerSocket()
{
    close(TCustomWinSocket::Disposal::Now);
}

void TServerSocket::setActive(bool active)
{
    if (!active) {
        close(TCustomWinSocket::Disposal::Later);
        return;
    }
    if (m_fd >= 0)
        return;

    const int fd = openStream();
    if (fd < 0)
        raiseSocketError(errno, "socket");
    const auto fail = [fd](const char* api) {
        const int code = errno;
        ::close(fd);
        raiseSocketError(code, api);
    };
    // SO_REUSEADDR only, never SO_REUSEPORT: a restart is not held up by connections of the
    // last run in TIME_WAIT, while Linux still refuses a second live listener on the port.
    const int one = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) < 0)
        fail("setsockopt");
    const int buffer = kReceiveBufferBytes;
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer) < 0)
        fail("setsockopt");
    const sockaddr_in address = ipv4Address(m_port, htonl(INADDR_ANY));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
        fail("bind");
    if (::listen(fd, kBacklog) < 0)
        fail("listen");
    if (!SocketPoller::instance().watch(fd, this, true, false))
        fail("epoll_ctl");

    m_fd = fd;
    // Without the spare (none left even for it) accepting pauses instead of shedding.
    m_reserveFd = openReserve();
}

void TServerSocket::setPort(int port)
{
    if (m_fd >= 0)
        throw ESocketError(QStringLiteral("Can't change value while socket is active"));
    m_port = port;
}

quint16 TServerSocket::localPort() const
{
    if (m_fd < 0)
        return 0;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) < 0)
        return 0;
    return ntohs(address.sin_port);
}

void TServerSocket::close(TCustomWinSocket::Disposal disposal)
{
    // The accepted connections go first, then the listening socket.
    const QList<TCustomWinSocket*> connections = std::exchange(m_connections, {});
    acceptedConnections -= int(connections.size());
    for (TCustomWinSocket* connection : connections)
        connection->letGo(disposal);
    m_acceptPause.stop();
    if (m_fd >= 0) {
        if (SocketPoller* poller = SocketPoller::existing())
            poller->forget(m_fd);
        ::close(m_fd);
    }
    m_fd = -1;
    if (m_reserveFd >= 0)
        ::close(m_reserveFd);
    m_reserveFd = -1;
}

void TServerSocket::release(TCustomWinSocket& connection)
{
    if (m_connections.removeOne(&connection))
        --acceptedConnections;
    connection.letGo(TCustomWinSocket::Disposal::Later);
}

void TServerSocket::connectionClosed(TCustomWinSocket& connection)
{
    release(connection);
}

void TServerSocket::connectionReadable(TCustomWinSocket& connection)
{
    if (!OnClientRead) {
        connection.discardIncoming();
        return;
    }
    connection.pauseReading();
    OnClientRead(this, &connection);
}

void TServerSocket::socketReady(bool readable, bool)
{
    if (readable)
        Guard([this] { acceptReady(); });
}

void TServerSocket::acceptReady()
{
    const int cap = connectionCap();
    for (int i = 0; i < kMaxAcceptsPerWake && m_fd >= 0; ++i) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            if (acceptedConnections >= cap)
                ::close(fd); // past the cap: the peer learns at once
            else
                admit(fd, dotted(peer.sin_addr));
            continue;
        }
        switch (errno) {
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return;
        // The connection at the head of the queue failed or left; the next may do better.
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case EOPNOTSUPP:
        case ENETUNREACH:
            continue;
        case EMFILE:
        case ENFILE:
            if (m_reserveFd >= 0) {
                shedConnection();
                continue;
            }
            pauseAccepting();
            return;
        default:
            // Anything else would come back at once: wait a little instead of spinning.
            pauseAccepting();
            return;
        }
    }
}

void TServerSocket::admit(int fd, const QString& remoteAddress)
{
    auto* connection = new TCustomWinSocket(this, fd, remoteAddress);
    if (connection->socketHandle() < 0) {
        delete connection; // its readiness could not be watched: closed already
        return;
    }
    m_connections.append(connection);
    ++acceptedConnections;
}

void TServerSocket::shedConnection()
{
    // Out of descriptors: give up the spare, take the waiting connection with it and close it,
    // so the peer learns at once and the listener is not reported ready forever.
    ::close(m_reserveFd);
    m_reserveFd = -1;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    m_reserveFd = openReserve();
}

void TServerSocket::setAccepting(bool accepting)
{
    if (m_fd >= 0)
        SocketPoller::instance().watch(m_fd, this, accepting, false);
}

void TServerSocket::pauseAccepting()
{
    setAccepting(false);
    m_acceptPause.start();
}
