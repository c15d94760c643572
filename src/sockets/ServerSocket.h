// SPDX-License-Identifier: MIT
#pragma once

#include "CustomWinSocket.h"
#include "SocketOwner.h"
#include "SocketPoller.h"

#include <QList>
#include <QObject>
#include <QTimer>

// A non-blocking listener on all local IPv4 addresses with a backlog of 5. Every incoming
// connection is accepted at once; each reports arriving bytes through OnClientRead. So that no
// number of peers can take the descriptors the rest of the program needs, connections past the
// layer's cap (SocketCalls::connectionCap) are accepted and closed at once.
//
// Any peer may connect, and the player never asked for the listener, so a failure on an
// accepted connection (a reset, an abort, a receive error) only closes it, as if the peer had
// closed: nothing is shown, and a handler's receiveText ends the handler with the silent
// EAbort. The listener's own failures (bind, listen) still raise to whoever activates it.
class TServerSocket : public QObject, private SocketOwner, private SocketPoller::Watcher {
    Q_OBJECT

public:
    explicit TServerSocket(QObject* parent = nullptr);
    ~TServerSocket() override;

    bool isActive() const { return m_fd >= 0; }
    // True: socket, bind and listen now, raising on failure. False: every accepted connection is
    // closed, then the listening socket.
    void setActive(bool active);
    void setPort(int port);
    int port() const { return m_port; }
    // The bound port (port 0 lets the operating system choose); 0 when not listening.
    quint16 localPort() const;
    int activeConnections() const { return int(m_connections.size()); }

    // Called once per read notification; its receiveText re-arms the notification. Without a
    // handler, arriving bytes are dropped.
    TSocketNotifyEvent OnClientRead;

private:
    // A failure on an accepted connection reaches the listener as its close.
    void connectionClosed(TCustomWinSocket& connection) override;
    void connectionReadable(TCustomWinSocket& connection) override;
    void socketReady(bool readable, bool writable) override;

    void close(TCustomWinSocket::Disposal disposal);
    void acceptReady();
    void admit(int fd, const QString& remoteAddress);
    void shedConnection();
    void setAccepting(bool accepting);
    void pauseAccepting();
    void release(TCustomWinSocket& connection);

    int m_fd = -1;
    int m_reserveFd = -1; // spare descriptor, given up to shed a connection when none is left
    int m_port = 0;
    QList<TCustomWinSocket*> m_connections;
    QTimer m_acceptPause;
};
