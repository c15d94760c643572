// SPDX-License-Identifier: MIT
#pragma once

#include "SocketEvents.h"

class ClientSocketOwner;

// What a connection tells the component that owns it: a listener each connection it accepted,
// a client its own. The connection does the socket work; the owner decides what each outcome
// means for it and which of its handlers hear of it.
class SocketOwner {
    // Only the connection reports; the owners implement the reports privately.
    friend class TCustomWinSocket;

    // The peer has closed the connection normally. To an owner that hears of no failures (see
    // ClientSocketOwner), a failed connection is closed as well.
    virtual void connectionClosed(TCustomWinSocket& connection) = 0;
    // Bytes are waiting (or an end of stream that comes after them).
    virtual void connectionReadable(TCustomWinSocket& connection) = 0;
    // The same owner as a client, which hears of its connection's failures; none for a listener.
    virtual ClientSocketOwner* asClient() { return nullptr; }

protected:
    SocketOwner() = default;
    Q_DISABLE_COPY_MOVE(SocketOwner)
    ~SocketOwner() = default;
};

// The owner of a connection that connects, and that hears of its failures: a client.
class ClientSocketOwner : public SocketOwner {
    friend class TCustomWinSocket;

    // A connect under way has completed.
    virtual void connectionUp(TCustomWinSocket& connection) = 0;
    // A step failed with the system's code. Returns the code as the owner's error handler left
    // it; the connection raises it when it is not 0, and otherwise keeps quiet (but a failed
    // receiveText still ends its caller with EAbort).
    virtual int connectionFailed(TCustomWinSocket& connection, TErrorEvent event, int code) = 0;
    ClientSocketOwner* asClient() final { return this; }

protected:
    ClientSocketOwner() = default;
    ~ClientSocketOwner() = default;
};
