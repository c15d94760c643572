// SPDX-License-Identifier: MIT
#include "Unit3.h"

#include "app/CloseConfirmation.h"
#include "platform/Events.h"
#include "platform/Text.h"

// Runs the network window's chat over two outgoing connections and one listener. Button1Click
// points ClientSocket1 and ClientSocket2 at the typed address and port and reopens ServerSocket1
// on the same port number. Button2Click sends chat through ClientSocket1 and Button3Click sends
// its question through ClientSocket2, while what peers send arrives at ServerSocket1 and becomes a
// line in ListBox1. The events of ClientSocket1, not those of ClientSocket2, switch Button1 on and
// off.
TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* Owner)
    : TForm(Owner), ClientSocket1(new TClientSocket(this)), ClientSocket2(new TClientSocket(this)),
      ServerSocket1(new TServerSocket(this)), Timer1(new TTimer(this))
{
    setupUi(this);

    OnClick(Button1, [this](QObject* Sender) { Button1Click(Sender); });
    OnClick(Button2, [this](QObject* Sender) { Button2Click(Sender); });
    OnClick(Button3, [this](QObject* Sender) { Button3Click(Sender); });
    ClientSocket1->OnConnecting = [this](QObject* Sender, TCustomWinSocket* Socket) {
        ClientSocket1Connecting(Sender, Socket);
    };
    ClientSocket1->OnConnect = [this](QObject* Sender, TCustomWinSocket* Socket) {
        ClientSocket1Connect(Sender, Socket);
    };
    ClientSocket1->OnDisconnect = [this](QObject* Sender, TCustomWinSocket* Socket) {
        ClientSocket1Disconnect(Sender, Socket);
    };
    ClientSocket1->OnError = [this](QObject* Sender, TCustomWinSocket* Socket,
                                    TErrorEvent ErrorEvent, int& ErrorCode) {
        ClientSocket1Error(Sender, Socket, ErrorEvent, ErrorCode);
    };
    ServerSocket1->OnClientRead = [this](QObject* Sender, TCustomWinSocket* Socket) {
        ServerSocket1ClientRead(Sender, Socket);
    };
    Timer1->OnTimer = [this](QObject* Sender) { Timer1Timer(Sender); };
    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

    // Listens on 4444 from construction, so peers can write before Button1 is ever pressed; the
    // port is set while the listener is off.
    ServerSocket1->setActive(false);
    ServerSocket1->setPort(4444);
    ServerSocket1->setActive(true);
    SetThrowButtonsEnabled(false);
    Timer1->setEnabled(false);
}

void TForm3::Button1Click(QObject*)
{
    ClientSocket1->setActive(false);
    ClientSocket2->setActive(false);
    const QString address = Edit1->text();
    // Text that is no number raises a conversion error here, with both clients already closed and
    // the listener still on its old port.
    const int P = StrToInt(Edit2->text());
    ClientSocket1->setPort(P);
    ClientSocket1->setAddress(address);
    ClientSocket1->setActive(true);
    ClientSocket2->setPort(P);
    ClientSocket2->setAddress(address);
    ClientSocket2->setActive(true);
    // Also closes every connection the listener had accepted, even on the same port.
    ServerSocket1->setActive(false);
    ServerSocket1->setPort(P);
    ServerSocket1->setActive(true);
}

void TForm3::ClientSocket1Connecting(QObject*, TCustomWinSocket*)
{
    Button1->setEnabled(false);
}

void TForm3::ClientSocket1Connect(QObject*, TCustomWinSocket*)
{
    Button1->setEnabled(false);
}

void TForm3::ClientSocket1Disconnect(QObject*, TCustomWinSocket*)
{
    Button1->setEnabled(true);
}

void TForm3::ClientSocket1Error(QObject*, TCustomWinSocket*, TErrorEvent, int&)
{
    // The code is left as it came, so the component still raises its error afterwards.
    Button1->setEnabled(true);
}

void TForm3::Button2Click(QObject*)
{
    const QString text = Edit3->text();
    // Listed before the send, so the line shows whatever becomes of it; Edit3 is cleared last and
    // keeps its text if the send raises an exception.
    ListBox1->addLine(QStringLiteral("ty: ") + text);
    ClientSocket1->socket()->sendText(text);
    Edit3->setText(QString());
}

void TForm3::ServerSocket1ClientRead(QObject*, TCustomWinSocket* Socket)
{
    const QString R = Socket->receiveText();
    // One line for each read, not for each text sent: TCP keeps no message boundaries, so a long
    // text can arrive as several lines.
    ListBox1->addLine(Socket->remoteAddress() + QStringLiteral(": ") + R);
}

void TForm3::Button3Click(QObject*)
{
    Timer1->setEnabled(true);
    const int N = CSpinEdit1->value();
    ClientSocket2->socket()->sendText(QStringLiteral("Czy chcesz rozpocząc grę ?"));
    // A value of 3 gives both bars a maximum of 60.
    ProgressBar1->setMax(N * 20);
    ProgressBar2->setMax(N * 20);
}

void TForm3::Timer1Timer(QObject*)
{
    // Each start gives one tick, which unlocks the throws.
    Timer1->setEnabled(false);
    Image1->setVisible(false);
    Label9->setText(QString());
    SetThrowButtonsEnabled(true);
}

void TForm3::FormClose(QObject*, TCloseAction& Action)
{
    ConfirmClose(Action);
}

void TForm3::SetThrowButtonsEnabled(bool Enabled)
{
    SpeedButton1->setEnabled(Enabled);
    SpeedButton2->setEnabled(Enabled);
    SpeedButton3->setEnabled(Enabled);
}
