// SPDX-License-Identifier: MIT
#pragma once

#include "Forms.h"
#include "Sockets.h"
#include "Timer.h"

#include <memory>

namespace Ui {
class TForm3;
}

// The window for a match between two machines: so far a chat and a start invitation over TCP.
// Nothing shows it, but its listener takes text from peers from start-up to exit.
class TForm3 : public TForm {
    Q_OBJECT

public:
    explicit TForm3(QWidget* Owner = nullptr);
    ~TForm3() override;

    TClientSocket* ClientSocket1; // chat lines to the peer
    TClientSocket* ClientSocket2; // the start invitation to the peer
    TServerSocket* ServerSocket1; // everything peers send to us
    TTimer* Timer1;

    void Button1Click(QObject* Sender);
    void ClientSocket1Connecting(QObject* Sender, TCustomWinSocket* Socket);
    void ClientSocket1Connect(QObject* Sender, TCustomWinSocket* Socket);
    void ClientSocket1Disconnect(QObject* Sender, TCustomWinSocket* Socket);
    void ClientSocket1Error(QObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent,
                            int& ErrorCode);
    void Button2Click(QObject* Sender);
    void ServerSocket1ClientRead(QObject* Sender, TCustomWinSocket* Socket);
    void Button3Click(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);

private:
    // The controls of the form description, by their designer names.
    const std::unique_ptr<Ui::TForm3> m_ui;
    // SpeedButton1, SpeedButton2 and SpeedButton3 together.
    void setThrowButtonsEnabled(bool Enabled);
};

extern TForm3* Form3;
