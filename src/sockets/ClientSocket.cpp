// SPDX-License-Identifier: MIT
#include "ClientSocket.h"

#include "Exceptions.h"
#include "SocketCalls.h"

#include <QPointer>

#include <sys/socket.h>

#include <cerrno>

using namespace SocketCalls;

namespace {

constexpr int kNoAddressCode = 1110;

[[noreturn]] void raiseActive()
{
    throw ESocketError(QStringLiteral("Can't change value while socket is active"));
}

} // namespace

TClientSocket::TClientSocket(QObject* parent)
    : QObject(parent), m_socket(new TCustomWinSocket(this))
{
    SocketPoller::instance(); // the layer starts with its first component
}

TClientSocket::~TClientSocket()
{
    m_socket->letGo(TCustomWinSocket::Disposal::Now);
}

void TClientSocket::setActive(bool active)
{
    if (active) {
        if (!m_active)
            open();
        return;
    }
    if (m_socket->connected())
        closeConnection();
    // An attempt under way is not cancelled: it still reports OnConnect or OnError.
    m_active = false;
}

void TClientSocket::setPort(int port)
{
    if (m_active)
        raiseActive();
    m_port = port;
}

void TClientSocket::setAddress(const QString& address)
{
    if (m_active)
        raiseActive();
    m_address = address;
}

void TClientSocket::open()
{
    TCustomWinSocket* socket = m_socket;
    TCustomWinSocket::Busy busy(socket);
    // An earlier attempt that was deactivated while under way gives way to this one.
    socket->close();

    const int fd = openStream();
    if (fd < 0)
        raiseSocketError(errno, "socket");
    socket->attach(fd);
    m_active = true;

    if (m_address.isEmpty()) {
        reportError(TErrorEvent::eeLookup, kNoAddressCode);
        closeConnection();
        throw ESocketError(QStringLiteral("No address specified"));
    }

    const sockaddr_in target = ipv4Address(m_port, hostFromText(m_address));
    socket->setRemoteAddress(dotted(target.sin_addr));

    if (OnConnecting) {
        try {
            OnConnecting(this, socket);
        } catch (...) {
            if (socket->socketHandle() == fd) {
                socket->close();
                m_active = false;
            }
            throw;
        }
        if (socket->socketHandle() != fd)
            return; // the handler has dealt with this attempt itself
    }

    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0 &&
        errno != EINPROGRESS && errno != EINTR) {
        const int code = errno;
        closeConnection();
        raiseSocketError(code, "connect");
    }
    // Settled, either way, when the socket turns writable: OnConnect or OnError come from there.
    if (!socket->awaitConnect()) {
        const int code = errno;
        closeConnection();
        raiseSocketError(code, "epoll_ctl");
    }
}

void TClientSocket::closeConnection()
{
    const bool open = m_socket->socketHandle() >= 0;
    m_socket->close();
    m_active = false;
    if (open && OnDisconnect)
        OnDisconnect(this, m_socket);
}

int TClientSocket::reportError(TErrorEvent event, int code)
{
    if (OnError)
        OnError(this, m_socket, event, code);
    return code;
}

void TClientSocket::connectionUp(TCustomWinSocket& connection)
{
    m_active = true;
    if (OnConnect)
        OnConnect(this, &connection);
}

void TClientSocket::connectionClosed(TCustomWinSocket&)
{
    closeConnection();
}

int TClientSocket::connectionFailed(TCustomWinSocket& connection, TErrorEvent event, int code)
{
    switch (event) {
    case TErrorEvent::eeConnect:
        connection.close();
        m_active = false;
        return reportError(event, code);
    case TErrorEvent::eeDisconnect:
        // Reported, but left open and silent: deactivating the client closes what is left of
        // it, with its OnDisconnect.
        return reportError(event, code);
    default: {
        const QPointer<TClientSocket> self(this);
        code = reportError(event, code);
        // The handler may have closed the connection already, or let the whole client go
        // (which closed it).
        if (self)
            closeConnection();
        return code;
    }
    }
}

void TClientSocket::connectionReadable(TCustomWinSocket& connection)
{
    // Nothing is read from a client: what a peer sends it is dropped.
    connection.discardIncoming();
}
