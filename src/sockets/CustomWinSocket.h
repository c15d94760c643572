// SPDX-License-Identifier: MIT
#pragma once

#include "SocketEvents.h"
#include "SocketPoller.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class ClientSocketOwner;
class SocketOwner;
class TClientSocket;
class TServerSocket;

// One TCP connection: a client's own, or one that a listener accepted. It does the socket work
// and tells its owner the outcome through SocketOwner. Only its owner (TClientSocket or
// TServerSocket) opens, closes and lets it go; everyone else sends, receives and looks.
//
// Lifetime: a connection is never deleted while a call into it is on the stack (its own
// notification, sendText, receiveText, or a handler that one of them runs). An owner that lets
// it go (letGo) closes it at once; if a call is on the stack, the last call to leave deletes it
// from the loop.
// Made by its owner alone, which holds it and lets it go: no parent object.
// clazy:excludeall=ctor-missing-parent-argument
class TCustomWinSocket : public QObject, private SocketPoller::Watcher {
    Q_OBJECT

public:
    // The most one piece of received text can hold: a peer that floods us is read in pieces no
    // larger than this, so one read never holds the loop up for long.
    static constexpr int kMaxPiece = 256 * 1024;

    ~TCustomWinSocket() override;
    TCustomWinSocket(const TCustomWinSocket&) = delete;
    TCustomWinSocket& operator=(const TCustomWinSocket&) = delete;

    // Sends the text's Windows-1250 bytes with one send call and returns how many it took (0 when
    // it took none at once). What the socket cannot take now is queued in order and sent as it
    // becomes writable. Not connected: sends nothing, returns 0, no error. A send error closes
    // the connection and raises "Windows socket error: ... on API 'send'"; where the owner keeps
    // the failure quiet (a listener always, a client whose OnError cleared the code) it returns -1.
    int sendText(const QString& text);
    // Reads what is waiting (as FIONREAD reports it, up to kMaxPiece) with one recv and decodes
    // it from Windows-1250; empty when nothing waits. Inside a read notification the count that
    // the notification found is used, so a piece asks the system once. A receive error closes the
    // connection and raises "Windows socket error: ... on API 'recv'" (or 'ioctl'), or EAbort
    // when the owner keeps the failure quiet: either way the caller never goes on with text that
    // did not come.
    QString receiveText();
    // The peer's IPv4 address in dotted-decimal form (a client's: its target).
    QString remoteAddress() const { return m_remoteAddress; }
    bool connected() const;
    // The descriptor, -1 when closed.
    int socketHandle() const { return m_fd; }
    // Bytes accepted by sendText and not yet handed to the operating system.
    qsizetype pendingBytes() const { return m_pending.size() - m_pendingOffset; }

private:
    friend class TClientSocket;
    friend class TServerSocket;

    // Where the connection stands. Read and write readiness are asked for by state alone (see
    // updateInterest), so no state can leave a report wanted or unwanted by mistake.
    enum class State {
        Closed,     // no descriptor
        Opened,     // a client's socket with no connect under way (yet, or any more)
        Connecting, // the connect is under way: it settles when the socket turns writable
        Connected,  // read reports wanted
        // A read report is out and its handler has not read: the next report finds it so and
        // stops them (ReadStopped) until receiveText is called, as reading re-enables them with
        // WinSock. A handler that reads nothing is not woken again and again for the same bytes,
        // and one that reads costs no change of interest per piece.
        ReadPaused,
        ReadStopped,
        // A failure reported: nothing more is reported until the owner closes it. It still
        // counts as connected, so that deactivating the client closes it with OnDisconnect.
        Silent,
    };

    // Marks a call into the connection as on the stack (see Lifetime above).
    class Busy {
    public:
        explicit Busy(TCustomWinSocket* socket);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TCustomWinSocket* m_socket;
    };

    enum class Disposal { Now, Later };

    // What the owners ask.

    // A client's connection, not open yet.
    explicit TCustomWinSocket(ClientSocketOwner* owner);
    // An accepted connection, connected and reporting arriving bytes; closed at once (handle
    // -1) when its readiness cannot be watched.
    TCustomWinSocket(SocketOwner* owner, int fd, const QString& remoteAddress);
    // The owner lets the connection go: no more reports to it, closed at once, deleted as soon as
    // no call into it is on the stack (Later: from the loop in any case).
    void letGo(Disposal disposal);
    // A new socket of the client's, in place of what it had.
    void attach(int fd);
    void setRemoteAddress(const QString& address) { m_remoteAddress = address; }
    // The connect has been started: its outcome comes when the socket turns writable. False
    // (errno set) when its readiness cannot be watched.
    bool awaitConnect();
    // Closes the descriptor without telling the owner: the one way a connection closes. What is
    // still queued goes with it, so none of it reaches a later connection of the same socket.
    void close();
    // Drops what a peer sent, reporting the close or an error that follows it.
    void discardIncoming();
    // A read report is being handed to a handler (see State::ReadPaused).
    void pauseReading();

    void socketReady(bool readable, bool writable) override;
    bool enter(State state);
    bool updateInterest();
    bool wantsWrite() const;
    void readReady();
    void writeReady();
    void finishConnect();
    void flushPending();
    void queue(const QByteArray& bytes, qsizetype from);
    // Gives up what is queued for sending and stops reporting, leaving the socket open.
    void silence();
    // An error that the socket itself reports (a reset, for instance).
    void socketFailed(int code);
    // The owner where it is a client, which hears of failures; else none.
    ClientSocketOwner* client() const;
    // Tells the owner of a failure: returns the code to raise, 0 for none.
    int reportFailure(TErrorEvent event, int code);
    // A send or receive error: reported, the connection closed, then raised naming the call.
    void transferFailed(TErrorEvent event, int code, const char* api);
    [[noreturn]] void receiveFailed(int code, const char* api);

    SocketOwner* m_owner; // none once it has let the connection go
    State m_state = State::Closed;
    int m_fd = -1;
    unsigned m_openings = 0; // tells a readiness report of an earlier socket from this one's
    int m_busy = 0;          // calls into this connection now on the stack
    // What FIONREAD reported at the read notification now being handled; -1 when not known.
    int m_waiting = -1;
    QString m_remoteAddress;
    QByteArray m_pending;
    qsizetype m_pendingOffset = 0;
};
