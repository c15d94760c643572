// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <functional>

// Non-blocking TCP over POSIX sockets. Every notification (connection up or down, data waiting,
// incoming connection, error) arrives on the GUI thread through QSocketNotifier and reaches its
// handler through the event guard, so what a handler or the layer raises there goes to the
// error box. Calls made from code (setActive, sendText, receiveText) raise to their caller.
//
// Wire format: none of our own. Text goes out as its Windows-1250 bytes exactly as given and
// comes in as whatever bytes are waiting at a read notification, so message boundaries are not
// kept: two sends may arrive as one piece, one send as several.

enum class TErrorEvent {
    eeGeneral,
    eeSend,
    eeReceive,
    eeConnect,
    eeDisconnect,
    eeAccept,
    eeLookup
};

class TCustomWinSocket;
class TClientSocket;
class TServerSocket;

using TSocketNotifyEvent = std::function<void(QObject* Sender, TCustomWinSocket* Socket)>;
using TSocketErrorEvent = std::function<void(QObject* Sender, TCustomWinSocket* Socket,
                                             TErrorEvent ErrorEvent, int& ErrorCode)>;

// One TCP connection: a client's own, or one that a listener accepted. Owned by its component;
// an accepted one is deleted (later, never inside its own notification) once it is closed.
class TCustomWinSocket : public QObject {
public:
    ~TCustomWinSocket() override;
    TCustomWinSocket(const TCustomWinSocket&) = delete;
    TCustomWinSocket& operator=(const TCustomWinSocket&) = delete;

    // Sends the text's Windows-1250 bytes with one send call and returns how many it took (0 when
    // it took none at once). What the socket cannot take now is queued in order and sent as it
    // becomes writable. Not connected: sends nothing, returns 0, no error. A send error closes
    // the connection and raises "Windows socket error: ... on API 'send'".
    int sendText(const QString& text);
    // Reads what is waiting (as FIONREAD reports it) with one recv and decodes it from
    // Windows-1250; empty when nothing waits. A receive error closes the connection and raises
    // "Windows socket error: ... on API 'recv'".
    QString receiveText();
    // The peer's IPv4 address in dotted-decimal form (a client's: its target).
    QString remoteAddress() const { return m_remoteAddress; }
    bool connected() const { return m_connected; }
    // The descriptor, -1 when closed.
    int socketHandle() const { return m_fd; }
    // Bytes accepted by sendText and not yet handed to the operating system.
    qsizetype pendingBytes() const { return m_pending.size() - m_pendingOffset; }

private:
    friend class TClientSocket;
    friend class TServerSocket;
    class Busy;

    explicit TCustomWinSocket(TClientSocket* client);
    TCustomWinSocket(TServerSocket* server, int fd, const QString& remoteAddress);

    void bindNotifiers();
    void attach(int fd);
    void closeDescriptor();
    void readReady();
    void writeReady();
    void finishConnect();
    void flushPending();
    void queue(const QByteArray& bytes, qsizetype from);
    void discardIncoming();
    void peerClosed();
    void connectionFailed(int code);
    void sendFailed(int code);
    void receiveFailed(int code, const char* api);
    // A send or receive error: reported, the connection closed, then raised naming the call.
    void transferFailed(TErrorEvent event, int code, const char* api);
    void closeAccepted();

    TClientSocket* m_client = nullptr;
    TServerSocket* m_server = nullptr;
    int m_fd = -1;
    bool m_connecting = false;
    bool m_connected = false;
    int m_busy = 0;        // calls into this connection now on the stack
    bool m_orphan = false; // its owner has let it go: deleted once no call is on the stack
    QString m_remoteAddress;
    QByteArray m_pending;
    qsizetype m_pendingOffset = 0;
    QSocketNotifier m_readNotifier;
    QSocketNotifier m_writeNotifier;
};

// A non-blocking client: activation opens a socket and starts the connect; the outcome comes
// later as OnConnect or OnError. The connection object lives as long as the component. A client
// only sends: bytes a peer sends it are dropped, and only the close or an error is reported.
// OnError gets the code by reference; a code left non-zero is raised after the handler.
class TClientSocket : public QObject {
public:
    explicit TClientSocket(QObject* parent = nullptr);
    ~TClientSocket() override;

    bool isActive() const { return m_active; }
    // True: a new socket, OnConnecting, a non-blocking connect, return. False: an established
    // connection is closed with OnDisconnect before returning; an attempt under way goes on.
    void setActive(bool active);
    void setPort(int port);
    int port() const { return m_port; }
    void setAddress(const QString& address);
    QString address() const { return m_address; }
    TCustomWinSocket* socket() { return m_socket; }

    TSocketNotifyEvent OnConnecting;
    TSocketNotifyEvent OnConnect;
    TSocketNotifyEvent OnDisconnect;
    TSocketErrorEvent OnError;

private:
    friend class TCustomWinSocket;

    void open();
    void closeConnection();
    // Runs OnError and returns the code as the handler left it.
    int reportError(TErrorEvent event, int code);

    TCustomWinSocket* m_socket;
    bool m_active = false;
    int m_port = 0;
    QString m_address;
};

// A non-blocking listener on all local IPv4 addresses with a backlog of 5. Every incoming
// connection is accepted at once; each reports arriving bytes through OnClientRead.
class TServerSocket : public QObject {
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
    // An error on an accepted connection, which is already closed; a code left non-zero is raised.
    TSocketErrorEvent OnClientError;

private:
    friend class TCustomWinSocket;

    void close(bool destroying);
    void acceptReady();
    void shedConnection();
    void pauseAccepting();
    void release(TCustomWinSocket* connection);
    static void dispose(TCustomWinSocket* connection, bool now);
    int reportError(TCustomWinSocket* connection, TErrorEvent event, int code);

    int m_fd = -1;
    int m_reserveFd = -1; // spare descriptor, given up to shed a connection when none is left
    int m_port = 0;
    QList<TCustomWinSocket*> m_connections;
    QSocketNotifier m_acceptNotifier;
    QTimer m_acceptPause;
};
