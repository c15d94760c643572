// SPDX-License-Identifier: MIT
#include "Unit3.h"
#include "ui_Unit3.h"

#include "Clicks.h"
#include "CloseConfirmation.h"
#include "Text.h"

// Carries text between two machines. Button2Click sends chat over ClientSocket1 and Button3Click
// sends the invitation over ClientSocket2, while ServerSocket1ClientRead lists whatever arrives at
// the listener, without telling the two apart. Button1Click points both clients and the listener
// at one port. Button1 follows ClientSocket1 alone: off while it connects or is connected, on
// again after a disconnect or an error.
TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* Owner)
    : TForm(Owner), ClientSocket1(new TClientSocket(this)), ClientSocket2(new TClientSocket(this)),
      ServerSocket1(new TServerSocket(this)), Timer1(new TTimer(this)),
      m_ui(std::make_unique<Ui::TForm3>())
{
    m_ui->setupUi(this);

    OnClick(m_ui->Button1, Handler(this, &TForm3::Button1Click));
    OnClick(m_ui->Button2, Handler(this, &TForm3::Button2Click));
    OnClick(m_ui->Button3, Handler(this, &TForm3::Button3Click));
    ClientSocket1->OnConnecting = Handler(this, &TForm3::ClientSocket1Connecting);
    ClientSocket1->OnConnect = Handler(this, &TForm3::ClientSocket1Connect);
    ClientSocket1->OnDisconnect = Handler(this, &TForm3::ClientSocket1Disconnect);
    ClientSocket1->OnError = Handler(this, &TForm3::ClientSocket1Error);
    ServerSocket1->OnClientRead = Handler(this, &TForm3::ServerSocket1ClientRead);
    Timer1->OnTimer = Handler(this, &TForm3::Timer1Timer);
    OnClose = Handler(this, &TForm3::FormClose);

    ServerSocket1->setActive(false);
    ServerSocket1->setPort(4444);
    // An error raised here leaves the constructor, so the window is not made and CreateForm leaves
    // its pointer null.
    ServerSocket1->setActive(true);
    setThrowButtonsEnabled(false);
    Timer1->setEnabled(false);
}

TForm3::~TForm3() = default;

void TForm3::Button1Click(QObject*)
{
    ClientSocket1->setActive(false);
    ClientSocket2->setActive(false);
    const QString address = m_ui->Edit1->text();
    // The clients are already closed here, so if StrToInt raises they stay off and the listener
    // keeps its old port.
    const int P = StrToInt(m_ui->Edit2->text());
    ClientSocket1->setPort(P);
    ClientSocket1->setAddress(address);
    ClientSocket1->setActive(true);
    ClientSocket2->setPort(P);
    ClientSocket2->setAddress(address);
    ClientSocket2->setActive(true);
    // Also closes every connection the listener had accepted, even on the same port.
    ServerSocket1->setActive(false);
    // The port dialled is also the port listened on, so both sides enter the same number: with
    // 5000, this side calls the peer's 5000 and awaits calls on its own.
    ServerSocket1->setPort(P);
    ServerSocket1->setActive(true);
}

void TForm3::ClientSocket1Connecting(QObject*, TCustomWinSocket*)
{
    m_ui->Button1->setEnabled(false);
}

void TForm3::ClientSocket1Connect(QObject*, TCustomWinSocket*)
{
    m_ui->Button1->setEnabled(false);
}

void TForm3::ClientSocket1Disconnect(QObject*, TCustomWinSocket*)
{
    m_ui->Button1->setEnabled(true);
}

void TForm3::ClientSocket1Error(QObject*, TCustomWinSocket*, TErrorEvent, int&)
{
    // The code is left as it came, so the component still raises its error afterwards.
    m_ui->Button1->setEnabled(true);
}

void TForm3::Button2Click(QObject*)
{
    const QString text = m_ui->Edit3->text();
    // Listed before it is sent, and the input is cleared last: if sendText raises, the line is
    // already in the list and the text stays in Edit3.
    m_ui->ListBox1->addLine(QStringLiteral("ty: ") + text);
    ClientSocket1->socket()->sendText(text);
    m_ui->Edit3->setText(QString());
}

void TForm3::ServerSocket1ClientRead(QObject*, TCustomWinSocket* Socket)
{
    // One read makes one list line, whatever was sent: "ab" and "cd" arriving together show as a
    // single "abcd".
    const QString R = Socket->receiveText();
    // The line's parts go into the list as they stand, with no copy of the piece in between.
    m_ui->ListBox1->addLine({Socket->remoteAddress(), u": ", R});
}

void TForm3::Button3Click(QObject*)
{
    Timer1->setEnabled(true);
    const int N = m_ui->CSpinEdit1->value();
    ClientSocket2->socket()->sendText(QStringLiteral("Czy chcesz rozpocząc grę ?"));
    // Reached only when sendText did not raise; 3 in the spin box gives both bars a maximum of 60.
    m_ui->ProgressBar1->setMax(N * 20);
    m_ui->ProgressBar2->setMax(N * 20);
}

void TForm3::Timer1Timer(QObject*)
{
    // One tick for each start by Button3Click; it enables the throw buttons without waiting for
    // the peer's answer.
    Timer1->setEnabled(false);
    m_ui->Image1->setVisible(false);
    m_ui->Label9->setText(QString());
    setThrowButtonsEnabled(true);
}

void TForm3::FormClose(QObject*, TCloseAction& Action)
{
    confirmClose(Action);
}

void TForm3::setThrowButtonsEnabled(bool Enabled)
{
    m_ui->SpeedButton1->setEnabled(Enabled);
    m_ui->SpeedButton2->setEnabled(Enabled);
    m_ui->SpeedButton3->setEnabled(Enabled);
}
