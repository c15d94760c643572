// SPDX-License-Identifier: MIT
#include "CustomWinSocket.h"

#include "Events.h"
#include "Exceptions.h"
#include "SocketCalls.h"
#include "SocketOwner.h"
#include "Text.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

using namespace SocketCalls;

namespace {

// What one connection may hold unsent for a peer that does not read: 16 MiB. Past it the
// connection is closed with ENOBUFS as a send error, so a stalled peer cannot make us grow
// without bound.
constexpr qsizetype kMaxPendingBytes = 16 * 1024 * 1024;
// Discarding is bounded per wake-up so that one busy socket cannot starve the rest of the loop;
// level-triggered readiness brings us back for what is left.
constexpr int kDiscardBufferBytes = 16 * 1024;
constexpr int kMaxDiscardReadsPerWake = 16;

} // namespace

TCustomWinSocket::Busy::Busy(TCustomWinSocket* socket) : m_socket(socket)
{
    ++m_socket->m_busy;
}

TCustomWinSocket::Busy::~Busy()
{
    if (--m_socket->m_busy == 0 && !m_socket->m_owner)
        m_socket->deleteLater();
}

TCustomWinSocket::TCustomWinSocket(ClientSocketOwner* owner) : m_owner(owner) {}

TCustomWinSocket::TCustomWinSocket(SocketOwner* owner, int fd, const QString& remoteAddress)
    : m_owner(owner), m_state(State::Connected), m_fd(fd), m_remoteAddress(remoteAddress)
{
    if (!updateInterest())
        close();
}

TCustomWinSocket::~TCustomWinSocket()
{
    close();
}

bool TCustomWinSocket::connected() const
{
    switch (m_state) {
    case State::Connected:
    case State::ReadPaused:
    case State::ReadStopped:
    case State::Silent:
        return true;
    case State::Closed:
    case State::Opened:
    case State::Connecting:
        break;
    }
    return false;
}

void TCustomWinSocket::letGo(Disposal disposal)
{
    m_owner = nullptr;
    close();
    if (m_busy > 0)
        return; // the last call to leave deletes it
    if (disposal == Disposal::Now)
        delete this;
    else
        deleteLater(); // a caller up the stack may still hold it
}

void TCustomWinSocket::attach(int fd)
{
    close();
    m_fd = fd;
    m_state = State::Opened;
    ++m_openings;
}

bool TCustomWinSocket::awaitConnect()
{
    return enter(State::Connecting);
}

void TCustomWinSocket::close()
{
    if (m_fd >= 0) {
        // Forgotten before the close: a number that is reused must not reach this connection.
        if (SocketPoller* poller = SocketPoller::existing())
            poller->forget(m_fd);
        ::close(m_fd);
    }
    m_fd = -1;
    m_state = State::Closed;
    m_pending.clear();
    m_pendingOffset = 0;
}

void TCustomWinSocket::pauseReading()
{
    if (m_state == State::Connected)
        m_state = State::ReadPaused;
}

void TCustomWinSocket::silence()
{
    m_pending.clear();
    m_pendingOffset = 0;
    if (m_state != State::Closed)
        enter(connected() ? State::Silent : State::Opened);
}

bool TCustomWinSocket::enter(State state)
{
    m_state = state;
    return updateInterest();
}

bool TCustomWinSocket::wantsWrite() const
{
    return m_state == State::Connecting || (connected() && pendingBytes() > 0);
}

bool TCustomWinSocket::updateInterest()
{
    if (m_state == State::Closed)
        return true;
    const bool read = m_state == State::Connected || m_state == State::ReadPaused;
    return SocketPoller::instance().watch(m_fd, this, read, wantsWrite());
}

void TCustomWinSocket::socketReady(bool readable, bool writable)
{
    Busy busy(this);
    const unsigned opening = m_openings;
    if (readable)
        Guard([this] { readReady(); });
    // The read side may have closed this socket, or opened another one in its place.
    if (writable && m_openings == opening && wantsWrite())
        Guard([this] { writeReady(); });
}

int TCustomWinSocket::sendText(const QString& text)
{
    Busy busy(this);
    if (!connected())
        return 0;
    const QByteArray bytes = toWindows1250(text);
    if (bytes.isEmpty())
        return 0;

    qsizetype taken = 0;
    // Anything still queued goes first, so the new text only joins the queue.
    if (pendingBytes() == 0) {
        const ssize_t sent = sendSome(m_fd, bytes.constData(), bytes.size());
        if (sent < 0) {
            const int code = errno;
            if (!wouldBlock(code)) {
                transferFailed(TErrorEvent::eeSend, code, "send");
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
        transferFailed(TErrorEvent::eeSend, ENOBUFS, "send");
        return;
    }
    if (m_pendingOffset > 0) {
        m_pending.remove(0, m_pendingOffset);
        m_pendingOffset = 0;
    }
    m_pending.append(bytes.constData() + from, bytes.size() - from);
    updateInterest();
}

void TCustomWinSocket::flushPending()
{
    while (pendingBytes() > 0) {
        const ssize_t sent =
            sendSome(m_fd, m_pending.constData() + m_pendingOffset, pendingBytes());
        if (sent < 0) {
            const int code = errno;
            if (!wouldBlock(code))
                transferFailed(TErrorEvent::eeSend, code, "send");
            return;
        }
        m_pendingOffset += sent;
    }
    m_pending.clear();
    m_pendingOffset = 0;
    updateInterest();
}

QString TCustomWinSocket::receiveText()
{
    Busy busy(this);
    int waiting = std::exchange(m_waiting, -1);
    if (m_state == State::Closed)
        return QString();
    if (waiting < 0) {
        waiting = bytesWaiting(m_fd);
        if (waiting < 0)
            receiveFailed(errno, "ioctl");
    }
    // Reading re-arms the read reports (see State::ReadPaused).
    if (connected())
        enter(State::Connected);
    if (waiting == 0)
        return QString();

    QByteArray bytes(std::min(waiting, kMaxPiece), Qt::Uninitialized);
    const ssize_t received = receiveSome(m_fd, bytes.data(), bytes.size());
    if (received < 0) {
        const int code = errno;
        if (!wouldBlock(code))
            receiveFailed(code, "recv");
        return QString();
    }
    bytes.truncate(received);
    return fromWindows1250(bytes);
}

void TCustomWinSocket::readReady()
{
    if (!m_owner)
        return;
    if (m_state != State::Connected) {
        // Paused and not read since: stop the reports until receiveText wants them again.
        if (m_state == State::ReadPaused)
            enter(State::ReadStopped);
        return;
    }
    // Kept for the handler's receiveText, so that a piece asks the system once.
    m_waiting = bytesWaiting(m_fd);
    if (m_waiting <= 0) {
        m_waiting = -1;
        // Readable with nothing queued: the peer has closed, or an error is pending. A peek tells
        // which without taking a byte that may have arrived since.
        char probe;
        const ssize_t peeked = receiveSome(m_fd, &probe, 1, MSG_PEEK);
        if (peeked == 0) {
            m_owner->connectionClosed(*this);
            return;
        }
        if (peeked < 0) {
            const int code = errno;
            if (!wouldBlock(code))
                socketFailed(code);
            return;
        }
    }
    m_owner->connectionReadable(*this);
    m_waiting = -1; // a handler that did not read leaves no stale count to a later call
}

void TCustomWinSocket::discardIncoming()
{
    char sink[kDiscardBufferBytes];
    for (int i = 0; i < kMaxDiscardReadsPerWake && m_fd >= 0; ++i) {
        const ssize_t received = receiveSome(m_fd, sink, sizeof sink);
        if (received > 0)
            continue;
        if (received == 0) {
            if (m_owner)
                m_owner->connectionClosed(*this);
            else
                close();
            return;
        }
        const int code = errno;
        if (!wouldBlock(code))
            socketFailed(code);
        return;
    }
}

void TCustomWinSocket::writeReady()
{
    if (m_state == State::Connecting)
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
    // Only a client's connection connects.
    ClientSocketOwner* const owner = client();
    if (error == EINPROGRESS || error == EALREADY || !owner)
        return;

    if (error != 0) {
        enter(State::Opened);
        const int code = owner->connectionFailed(*this, TErrorEvent::eeConnect, error);
        if (code != 0)
            raiseAsyncError(code);
        return;
    }
    enter(State::Connected);
    owner->connectionUp(*this);
}

ClientSocketOwner* TCustomWinSocket::client() const
{
    return m_owner ? m_owner->asClient() : nullptr;
}

int TCustomWinSocket::reportFailure(TErrorEvent event, int code)
{
    if (ClientSocketOwner* owner = client())
        return owner->connectionFailed(*this, event, code);
    // An owner that hears of no failures takes one as a close, and nothing is raised.
    m_owner->connectionClosed(*this);
    return 0;
}

void TCustomWinSocket::socketFailed(int error)
{
    silence();
    const int code = m_owner ? reportFailure(TErrorEvent::eeDisconnect, error) : error;
    if (code != 0)
        raiseAsyncError(code);
}

void TCustomWinSocket::transferFailed(TErrorEvent event, int error, const char* api)
{
    silence();
    int code = error;
    if (m_owner)
        code = reportFailure(event, error);
    else
        close();
    if (code != 0)
        raiseSocketError(code, api);
}

void TCustomWinSocket::receiveFailed(int code, const char* api)
{
    transferFailed(TErrorEvent::eeReceive, code, api);
    // The owner kept it quiet; the caller must still not take the read for an empty piece.
    throw EAbort();
}
