// SPDX-License-Identifier: MIT
#include "Sockets.h"

#include "Events.h"
#include "Exceptions.h"
#include "Text.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// What one connection may hold unsent for a peer that does not read: 16 MiB. Past it the
// connection is closed with ENOBUFS as a send error, so a stalled peer cannot make us grow
// without bound.
constexpr qsizetype kMaxPendingBytes = 16 * 1024 * 1024;
constexpr int kBacklog = 5;
constexpr int kNoAddressCode = 1110;
// Accepting and discarding are bounded per wake-up so that one busy socket cannot starve the
// rest of the loop; the level-triggered notifier brings us back for what is left.
constexpr int kMaxAcceptsPerWake = 64;
constexpr int kMaxDiscardReadsPerWake = 16;
constexpr int kAcceptPauseMs = 100;

QString Description(int code)
{
    QString text = QString::fromLocal8Bit(std::strerror(code));
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'.'))
        text.chop(1);
    return text;
}

[[noreturn]] void RaiseSocketError(int code, const char* api)
{
    throw ESocketError(
        QStringLiteral("Windows socket error: %1 (%2), on API '%3'")
            .arg(Description(code), QString::number(code), QString::fromLatin1(api)));
}

[[noreturn]] void RaiseAsyncError(int code)
{
    throw ESocketError(QStringLiteral("Asynchronous socket error %1").arg(code));
}

bool WouldBlock(int code) { return code == EAGAIN || code == EWOULDBLOCK; }

QString Dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return QString::fromLatin1(text);
}

int OpenReserve() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

ssize_t SendSome(int fd, const char* data, qsizetype size)
{
    ssize_t sent;
    // MSG_NOSIGNAL: a peer that has gone must give EPIPE here, never a SIGPIPE that ends us.
    do
        sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    return sent;
}

} // namespace

// Marks a call into a connection as on the stack, so that an owner letting the connection go
// meanwhile only orphans it; the last call to leave deletes it (later, from the loop).
class TCustomWinSocket::Busy {
public:
    explicit Busy(TCustomWinSocket* socket) : m_socket(socket) { ++m_socket->m_busy; }
    ~Busy()
    {
        if (--m_socket->m_busy == 0 && m_socket->m_orphan)
            m_socket->deleteLater();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TCustomWinSocket* m_socket;
};

// ---------------------------------------------------------------------------------------------
// TCustomWinSocket

TCustomWinSocket::TCustomWinSocket(TClientSocket* client)
    : m_client(client), m_readNotifier(QSocketNotifier::Read),
      m_writeNotifier(QSocketNotifier::Write)
{
    bindNotifiers();
}

TCustomWinSocket::TCustomWinSocket(TServerSocket* server, int fd, const QString& remoteAddress)
    : m_server(server), m_remoteAddress(remoteAddress), m_readNotifier(QSocketNotifier::Read),
      m_writeNotifier(QSocketNotifier::Write)
{
    bindNotifiers();
    attach(fd);
    m_connected = true;
    m_readNotifier.setEnabled(true);
}

TCustomWinSocket::~TCustomWinSocket() { closeDescriptor(); }

void TCustomWinSocket::bindNotifiers()
{
    connect(&m_readNotifier, &QSocketNotifier::activated, this, [this] {
        Busy busy(this);
        Guard([this] { readReady(); });
    });
    connect(&m_writeNotifier, &QSocketNotifier::activated, this, [this] {
        Busy busy(this);
        Guard([this] { writeReady(); });
    });
}

void TCustomWinSocket::attach(int fd)
{
    m_fd = fd;
    // setSocket leaves the notifiers disabled.
    m_readNotifier.setSocket(fd);
    m_writeNotifier.setSocket(fd);
}

void TCustomWinSocket::closeDescriptor()
{
    // Off before the close: a notifier must never watch a descriptor number that is reused.
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_connecting = false;
    m_connected = false;
    m_pending.clear();
    m_pendingOffset = 0;
}

int TCustomWinSocket::sendText(const QString& text)
{
    Busy busy(this);
    if (m_fd < 0 || !m_connected)
        return 0;
    const QByteArray bytes = ToWindows1250(text);
    if (bytes.isEmpty())
        return 0;

    qsizetype taken = 0;
    // Anything still queued goes first, so the new text only joins the queue.
    if (pendingBytes() == 0) {
        const ssize_t sent = SendSome(m_fd, bytes.constData(), bytes.size());
        if (sent < 0) {
            const int code = errno;
            if (!WouldBlock(code)) {
                sendFailed(code);
                return -1;
            }
        } else {
            taken = sent;
        }
    }
    if (taken < bytes.size())
        queue(bytes, taken);
    return int(taken);
}

void TCustomWinSocket::queue(const QByteArray& bytes, qsizetype from)
{
    if (pendingBytes() + (bytes.size() - from) > kMaxPendingBytes) {
        sendFailed(ENOBUFS);
        return;
    }
    if (m_pendingOffset > 0) {
        m_pending.remove(0, m_pendingOffset);
        m_pendingOffset = 0;
    }
    m_pending.append(bytes.constData() + from, bytes.size() - from);
    m_writeNotifier.setEnabled(true);
}

void TCustomWinSocket::flushPending()
{
    while (pendingBytes() > 0) {
        const ssize_t sent =
            SendSome(m_fd, m_pending.constData() + m_pendingOffset, pendingBytes());
        if (sent < 0) {
            const int code = errno;
            if (!WouldBlock(code))
                sendFailed(code);
            return;
        }
        m_pendingOffset += sent;
    }
    m_pending.clear();
    m_pendingOffset = 0;
    m_writeNotifier.setEnabled(false);
}

QString TCustomWinSocket::receiveText()
{
    Busy busy(this);
    if (m_fd < 0)
        return QString();
    int waiting = 0;
    if (::ioctl(m_fd, FIONREAD, &waiting) < 0) {
        receiveFailed(errno, "ioctl");
        return QString();
    }
    // Reading re-arms the read notification (see readReady).
    if (m_connected)
        m_readNotifier.setEnabled(true);
    if (waiting <= 0)
        return QString();

    QByteArray bytes(waiting, Qt::Uninitialized);
    ssize_t received;
    do
        received = ::recv(m_fd, bytes.data(), size_t(waiting), MSG_DONTWAIT);
    while (received < 0 && errno == EINTR);
    if (received < 0) {
        const int code = errno;
        if (!WouldBlock(code))
            receiveFailed(code, "recv");
        return QString();
    }
    bytes.truncate(received);
    return FromWindows1250(bytes);
}

void TCustomWinSocket::readReady()
{
    if (m_fd < 0 || !m_connected)
        return;
    if (m_client || !m_server) {
        // Nothing is read from a client: what a peer sends it is dropped, and only the close
        // or an error is of interest.
        discardIncoming();
        return;
    }

    int waiting = 0;
    if (::ioctl(m_fd, FIONREAD, &waiting) < 0)
        waiting = 0;
    if (waiting <= 0) {
        // Readable with nothing queued: the peer has closed, or an error is pending. A peek tells
        // which without taking a byte that may have arrived since.
        char probe;
        const ssize_t peeked = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked == 0) {
            peerClosed();
            return;
        }
        if (peeked < 0) {
            const int code = errno;
            if (!WouldBlock(code) && code != EINTR)
                connectionFailed(code);
            return;
        }
    }

    if (!m_server->OnClientRead) {
        discardIncoming();
        return;
    }
    // The handler's receiveText re-arms the notification, as reading re-enables it with
    // WinSock: a handler that reads nothing is not woken again and again for the same bytes.
    m_readNotifier.setEnabled(false);
    m_server->OnClientRead(m_server, this);
}

void TCustomWinSocket::discardIncoming()
{
    static char sink[64 * 1024];
    for (int i = 0; i < kMaxDiscardReadsPerWake; ++i) {
        const ssize_t received = ::recv(m_fd, sink, sizeof sink, MSG_DONTWAIT);
        if (received > 0)
            continue;
        if (received == 0) {
            peerClosed();
            return;
        }
        const int code = errno;
        if (code == EINTR)
            continue;
        if (!WouldBlock(code))
            connectionFailed(code);
        return;
    }
}

void TCustomWinSocket::writeReady()
{
    if (m_fd < 0)
        return;
    if (m_connecting)
        finishConnect();
    else
        flushPending();
}

void TCustomWinSocket::finishConnect()
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
        error = errno;
    if (error == 0) {
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        if (::getpeername(m_fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) < 0 &&
            errno == ENOTCONN)
            return; // not settled yet
    }
    if (error == EINPROGRESS || error == EALREADY)
        return;

    TClientSocket* client = m_client;
    m_connecting = false;
    if (error != 0) {
        closeDescriptor();
        client->m_active = false;
        const int code = client->reportError(TErrorEvent::eeConnect, error);
        if (code != 0)
            RaiseAsyncError(code);
        return;
    }
    m_connected = true;
    m_writeNotifier.setEnabled(false);
    m_readNotifier.setEnabled(true);
    client->m_active = true;
    if (client->OnConnect)
        client->OnConnect(client, this);
}

void TCustomWinSocket::peerClosed()
{
    if (m_client)
        m_client->closeConnection();
    else
        closeAccepted();
}

void TCustomWinSocket::connectionFailed(int error)
{
    if (m_client) {
        // Reported, but left open and silent: deactivating the client closes what is left of
        // it, with its OnDisconnect.
        m_readNotifier.setEnabled(false);
        m_writeNotifier.setEnabled(false);
        m_pending.clear();
        m_pendingOffset = 0;
        const int code = m_client->reportError(TErrorEvent::eeDisconnect, error);
        if (code != 0)
            RaiseAsyncError(code);
        return;
    }
    TServerSocket* server = m_server;
    closeAccepted();
    const int code = server ? server->reportError(this, TErrorEvent::eeDisconnect, error) : error;
    if (code != 0)
        RaiseAsyncError(code);
}

void TCustomWinSocket::sendFailed(int error)
{
    transferFailed(TErrorEvent::eeSend, error, "send");
}

void TCustomWinSocket::receiveFailed(int error, const char* api)
{
    transferFailed(TErrorEvent::eeReceive, error, api);
}

void TCustomWinSocket::transferFailed(TErrorEvent event, int error, const char* api)
{
    if (m_client) {
        m_readNotifier.setEnabled(false);
        m_writeNotifier.setEnabled(false);
        const int code = m_client->reportError(event, error);
        // The handler may have closed it already, or let the whole client go.
        if (m_client)
            m_client->closeConnection();
        else
            closeDescriptor();
        if (code != 0)
            RaiseSocketError(code, api);
        return;
    }
    TServerSocket* server = m_server;
    closeAccepted();
    const int code = server ? server->reportError(this, event, error) : error;
    if (code != 0)
        RaiseSocketError(code, api);
}

void TCustomWinSocket::closeAccepted()
{
    if (m_server)
        m_server->release(this);
    else
        closeDescriptor();
}

// ---------------------------------------------------------------------------------------------
// TClientSocket

TClientSocket::TClientSocket(QObject* parent)
    : QObject(parent), m_socket(new TCustomWinSocket(this))
{
}

TClientSocket::~TClientSocket()
{
    m_socket->m_client = nullptr;
    m_socket->closeDescriptor();
    if (m_socket->m_busy > 0)
        m_socket->m_orphan = true;
    else
        delete m_socket;
}

void TClientSocket::setActive(bool active)
{
    if (active) {
        if (!m_active)
            open();
        return;
    }
    if (m_socket->m_connected)
        closeConnection();
    // An attempt under way is not cancelled: it still reports OnConnect or OnError.
    m_active = false;
}

void TClientSocket::setPort(int port)
{
    if (m_active)
        throw ESocketError(QStringLiteral("Can't change value while socket is active"));
    m_port = port;
}

void TClientSocket::setAddress(const QString& address)
{
    if (m_active)
        throw ESocketError(QStringLiteral("Can't change value while socket is active"));
    m_address = address;
}

void TClientSocket::open()
{
    TCustomWinSocket* socket = m_socket;
    TCustomWinSocket::Busy busy(socket);
    // An earlier attempt that was deactivated while under way gives way to this one.
    socket->closeDescriptor();

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        RaiseSocketError(errno, "socket");
    socket->attach(fd);
    m_active = true;

    if (m_address.isEmpty()) {
        reportError(TErrorEvent::eeLookup, kNoAddressCode);
        closeConnection();
        throw ESocketError(QStringLiteral("No address specified"));
    }

    // inet_addr rules and never a name lookup: text that does not convert gives INADDR_NONE,
    // 255.255.255.255, and that is the target. Only the low 16 bits of the port count.
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(quint16(m_port & 0xFFFF));
    target.sin_addr.s_addr = ::inet_addr(ToWindows1250(m_address).constData());
    socket->m_remoteAddress = Dotted(target.sin_addr);

    if (OnConnecting) {
        try {
            OnConnecting(this, socket);
        } catch (...) {
            if (socket->m_fd == fd) {
                socket->closeDescriptor();
                m_active = false;
            }
            throw;
        }
        if (socket->m_fd != fd)
            return; // the handler has dealt with this attempt itself
    }

    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0 &&
        errno != EINPROGRESS && errno != EINTR) {
        const int code = errno;
        closeConnection();
        RaiseSocketError(code, "connect");
    }
    // Settled, either way, when the socket turns writable: OnConnect or OnError come from there.
    socket->m_connecting = true;
    socket->m_writeNotifier.setEnabled(true);
}

void TClientSocket::closeConnection()
{
    const bool open = m_socket->m_fd >= 0;
    m_socket->closeDescriptor();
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

// ---------------------------------------------------------------------------------------------
// TServerSocket

TServerSocket::TServerSocket(QObject* parent)
    : QObject(parent), m_acceptNotifier(QSocketNotifier::Read)
{
    connect(&m_acceptNotifier, &QSocketNotifier::activated, this,
            [this] { Guard([this] { acceptReady(); }); });
    m_acceptPause.setSingleShot(true);
    m_acceptPause.setInterval(kAcceptPauseMs);
    connect(&m_acceptPause, &QTimer::timeout, this, [this] {
        if (m_fd >= 0)
            m_acceptNotifier.setEnabled(true);
    });
}

TServerSocket::~TServerSocket() { close(true); }

void TServerSocket::setActive(bool active)
{
    if (!active) {
        close(false);
        return;
    }
    if (m_fd >= 0)
        return;

    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        RaiseSocketError(errno, "socket");
    const auto fail = [fd](const char* api) {
        const int code = errno;
        ::close(fd);
        RaiseSocketError(code, api);
    };
    // SO_REUSEADDR only, never SO_REUSEPORT: a restart is not held up by connections of the
    // last run in TIME_WAIT, while Linux still refuses a second live listener on the port.
    const int one = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) < 0)
        fail("setsockopt");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(m_port & 0xFFFF));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
        fail("bind");
    if (::listen(fd, kBacklog) < 0)
        fail("listen");

    m_fd = fd;
    // Without the spare (none left even for it) accepting pauses instead of shedding.
    m_reserveFd = OpenReserve();
    m_acceptNotifier.setSocket(fd);
    m_acceptNotifier.setEnabled(true);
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

void TServerSocket::close(bool destroying)
{
    // The accepted connections go first, then the listening socket.
    const QList<TCustomWinSocket*> connections = std::exchange(m_connections, {});
    for (TCustomWinSocket* connection : connections) {
        connection->m_server = nullptr;
        connection->closeDescriptor();
        dispose(connection, destroying);
    }
    m_acceptPause.stop();
    m_acceptNotifier.setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_reserveFd >= 0)
        ::close(m_reserveFd);
    m_reserveFd = -1;
}

void TServerSocket::dispose(TCustomWinSocket* connection, bool now)
{
    if (connection->m_busy > 0)
        connection->m_orphan = true;
    else if (now)
        delete connection;
    else
        connection->deleteLater(); // a caller up the stack may still hold it
}

void TServerSocket::release(TCustomWinSocket* connection)
{
    m_connections.removeOne(connection);
    connection->m_server = nullptr;
    connection->closeDescriptor();
    dispose(connection, false);
}

void TServerSocket::acceptReady()
{
    for (int i = 0; i < kMaxAcceptsPerWake && m_fd >= 0; ++i) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(m_fd, reinterpret_cast<sockaddr*>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            m_connections.append(new TCustomWinSocket(this, fd, Dotted(peer.sin_addr)));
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

void TServerSocket::shedConnection()
{
    // Out of descriptors: give up the spare, take the waiting connection with it and close it,
    // so the peer learns at once and the notifier does not fire again for it forever.
    ::close(m_reserveFd);
    m_reserveFd = -1;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    m_reserveFd = OpenReserve();
}

void TServerSocket::pauseAccepting()
{
    m_acceptNotifier.setEnabled(false);
    m_acceptPause.start();
}

int TServerSocket::reportError(TCustomWinSocket* connection, TErrorEvent event, int code)
{
    if (OnClientError)
        OnClientError(this, connection, event, code);
    return code;
}
