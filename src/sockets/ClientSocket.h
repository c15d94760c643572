// SPDX-License-Identifier: MIT
#pragma once

#include "CustomWinSocket.h"
#include "SocketOwner.h"

#include <QObject>
#include <QString>

// A non-blocking client: activation opens a socket and starts the connect; the outcome comes
// later as OnConnect or OnError. The connection object lives as long as the component. A client
// only sends: bytes a peer sends it are dropped, and only the close or an error is reported.
// OnError gets the code by reference; a code left non-zero is raised after the handler.
class TClientSocket : public QObject, private ClientSocketOwner {
    Q_OBJECT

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
    void connectionUp(TCustomWinSocket& connection) override;
    void connectionClosed(TCustomWinSocket& connection) override;
    int connectionFailed(TCustomWinSocket& connection, TErrorEvent event, int code) override;
    void connectionReadable(TCustomWinSocket& connection) override;

    void open();
    void closeConnection();
    // Runs OnError and returns the code as the handler left it.
    int reportError(TErrorEvent event, int code);

    TCustomWinSocket* m_socket;
    bool m_active = false;
    int m_port = 0;
    QString m_address;
};
