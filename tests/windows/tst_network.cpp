// SPDX-License-Identifier: MIT
// The network window against raw peers on loopback. It listens on its fixed port, so this test
// runs in a network namespace of its own.
#include "Controls.h"
#include "Loopback.h"
#include "ScriptedApplication.h"

#include "Unit3.h"

#include "Image.h"
#include "Label.h"
#include "ListBox.h"
#include "ProgressBar.h"
#include "SpeedButton.h"
#include "SpinEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <sys/resource.h>
#include <sys/socket.h>

#include <optional>
#include <vector>

class TestNetwork : public QObject {
    Q_OBJECT

private:
    std::optional<ScriptedApplication> m_app;

    template <class T> T* control(const char* name) const { return findControl<T>(Form3, name); }
    QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }
    TListBox* chat() const { return control<TListBox>("ListBox1"); }
    QStringList lines() const
    {
        QStringList all;
        for (int i = 0; i < chat()->count(); ++i)
            all << chat()->line(i);
        return all;
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : m_app->boxes.shown)
            texts << box.text;
        return texts;
    }
    bool throwButtonsEnabled() const
    {
        return control<TSpeedButton>("SpeedButton1")->isEnabled() &&
               control<TSpeedButton>("SpeedButton2")->isEnabled() &&
               control<TSpeedButton>("SpeedButton3")->isEnabled();
    }
    void connectTo(const QString& address, const QString& port)
    {
        edit("Edit1")->setText(address);
        edit("Edit2")->setText(port);
        button("Button1")->click();
    }

private slots:
    void init()
    {
        m_app.emplace();
        m_app->createForm(Form3);
        QVERIFY(Form3);
    }
    void cleanup() { m_app.reset(); }

    // From construction on, the hidden window listens on 4444 and shows what any peer sends,
    // decoded from Windows-1250.
    void listensAndShowsWhatPeersSend()
    {
        QVERIFY(!Form3->isVisible());
        QVERIFY(Form3->ServerSocket1->isActive());
        QCOMPARE(Form3->ServerSocket1->localPort(), quint16(4444));
        QVERIFY(!Form3->ClientSocket1->isActive());
        QVERIFY(!Form3->ClientSocket2->isActive());
        QVERIFY(!throwButtonsEnabled());
        QVERIFY(!Form3->Timer1->isEnabled());
        QVERIFY(button("Button1")->isEnabled());

        Fd peer(connectToLoopback(4444));
        QVERIFY(peer.fd >= 0);
        // "Cześć, zagramy?" in Windows-1250.
        QVERIFY(sendAll(peer.fd, QByteArray::fromHex("437A659CE62C207A616772616D793F")));
        QTRY_COMPARE(lines(), QStringList{QStringLiteral("127.0.0.1: Cześć, zagramy?")});
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    void receivedPieces_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("zero byte") << QByteArray("ab\0cd", 5) << "127.0.0.1: ab";
        // The code page leaves 81 and 98 undefined; each still stands for one character.
        QTest::newRow("undefined in the code page")
            << QByteArray("a\x81\x98z") << QStringLiteral("127.0.0.1: a\u0081\u0098z");
        QTest::newRow("invitation")
            << kInvitationBytes << QStringLiteral("127.0.0.1: Czy chcesz rozpocząc grę ?");
    }

    // A piece is one line, cut at a zero byte; bytes the code page leaves undefined come through
    // as one character each.
    void receivedPieces()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        Fd peer(connectToLoopback(4444));
        QVERIFY(sendAll(peer.fd, bytes));
        QTRY_COMPARE(chat()->count(), 1);
        QCOMPARE(lines()[0], line);
    }

    // A peer that only connects and closes adds no line.
    void aQuietPeerAddsNothing()
    {
        {
            Fd peer(connectToLoopback(4444));
            QTRY_COMPARE(Form3->ServerSocket1->activeConnections(), 1);
        }
        QTRY_COMPARE(Form3->ServerSocket1->activeConnections(), 0);
        QCOMPARE(chat()->count(), 0);
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // A stranger's reset on a connection the listener accepted (SO_LINGER 0) closes it and shows
    // nothing; the other connections go on, and the boxes of what the player does stay: a
    // refused "Połącz" still gives its two. Guards against any host that reaches the port putting
    // boxes over the game.
    void strangersErrorsAreQuietThePlayersAreNot()
    {
        Fd staying(connectToLoopback(4444));
        Fd resetting(connectToLoopback(4444));
        QTRY_COMPARE(Form3->ServerSocket1->activeConnections(), 2);
        QVERIFY(sendAll(resetting.fd, "abc"));
        QTRY_COMPARE(lines(), QStringList{QStringLiteral("127.0.0.1: abc")});
        reset(resetting.release());
        QTRY_COMPARE(Form3->ServerSocket1->activeConnections(), 1);
        QVERIFY(sendAll(staying.fd, "dalej"));
        QTRY_COMPARE(lines().size(), 2);
        QCOMPARE(lines()[1], QStringLiteral("127.0.0.1: dalej"));
        QVERIFY(m_app->boxes.shown.isEmpty());

        connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("4445")); // nothing listens there
        QTRY_COMPARE(m_app->boxes.shown.size(), 2);
        QCOMPARE(boxTexts(), (QStringList{QStringLiteral("Asynchronous socket error 111."),
                                          QStringLiteral("Asynchronous socket error 111.")}));
    }

    void sendWithoutConnection_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("text") << QStringLiteral("cześć");
        QTest::newRow("empty") << QString();
    }

    // "Wyslij" with nobody connected keeps the line here, clears the edit and says nothing.
    void sendWithoutConnection()
    {
        QFETCH(QString, typed);
        edit("Edit3")->setText(typed);
        button("Button2")->click();
        QCOMPARE(lines(), QStringList{QStringLiteral("ty: ") + typed});
        QCOMPARE(edit("Edit3")->text(), QString());
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // "Wyslij" puts the line in the list before it sends, so a send that fails leaves it there;
    // the failure shows its box, gives "Połącz" back and leaves the text in the edit.
    void sendErrorLeavesTheLine()
    {
        quint16 port = 0;
        Fd peer(listenOnLoopback(&port));
        connectTo(QStringLiteral("127.0.0.1"), QString::number(port));
        Fd chatLine(acceptWithin(peer.fd));
        QVERIFY(chatLine.fd >= 0);
        QTRY_VERIFY(Form3->ClientSocket1->socket()->connected());
        m_app->boxes.shown.clear(); // the listener's bind box: the peer holds the port
        // Our end can no longer send, so the next send fails (EPIPE).
        QCOMPARE(::shutdown(Form3->ClientSocket1->socket()->socketHandle(), SHUT_WR), 0);

        edit("Edit3")->setText(QStringLiteral("Cześć"));
        button("Button2")->click();
        QCOMPARE(lines(), QStringList{QStringLiteral("ty: Cześć")});
        QCOMPARE(boxTexts(), QStringList{QStringLiteral(
                                 "Windows socket error: Broken pipe (32), on API 'send'")});
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("Cześć"));
        QVERIFY(button("Button1")->isEnabled());
        QVERIFY(!Form3->ClientSocket1->isActive());
    }

    void startWithoutConnection_data()
    {
        QTest::addColumn<int>("games");
        QTest::newRow("one") << 1;
        QTest::newRow("most") << 9999;
    }

    // "START" arms the one-second pause and sets the bars to 20 a game; its tick opens the
    // throw buttons.
    void startWithoutConnection()
    {
        QFETCH(int, games);
        control<TCSpinEdit>("CSpinEdit1")->setValue(games);
        button("Button3")->click();
        QVERIFY(Form3->Timer1->isEnabled());
        QCOMPARE(Form3->Timer1->interval(), 1000);
        QCOMPARE(control<TProgressBar>("ProgressBar1")->max(), games * 20);
        QCOMPARE(control<TProgressBar>("ProgressBar2")->max(), games * 20);
        QVERIFY(m_app->boxes.shown.isEmpty());
        QVERIFY(!throwButtonsEnabled());

        Form3->Timer1->tick();
        QVERIFY(!Form3->Timer1->isEnabled());
        QVERIFY(!control<TImage>("Image1")->isVisible());
        QCOMPARE(control<TLabel>("Label9")->text(), QString());
        QVERIFY(throwButtonsEnabled());
    }

    void connectRefusesBadInput_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters for a port") << "127.0.0.1"
                                            << "abc"
                                            << "'abc' is not a valid integer value.";
        QTest::newRow("empty port") << "127.0.0.1"
                                    << ""
                                    << "'' is not a valid integer value.";
        QTest::newRow("empty address") << ""
                                       << "4444"
                                       << "No address specified.";
    }

    // Bad input stops "Połącz" with its error before the listener is touched.
    void connectRefusesBadInput()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, message);
        connectTo(address, port);
        QCOMPARE(boxTexts(), QStringList{message});
        QCOMPARE(m_app->boxes.shown[0].caption, m_app->application.Title());
        QVERIFY(button("Button1")->isEnabled());
        QVERIFY(!Form3->ClientSocket2->isActive());
        QVERIFY(Form3->ServerSocket1->isActive());
        QCOMPARE(Form3->ServerSocket1->localPort(), quint16(4444));
    }

    // A host name is never looked up: the attempt goes nowhere and the listener stays.
    void connectMakesNoNameLookup()
    {
        connectTo(QStringLiteral("localhost"), QStringLiteral("4444"));
        QTRY_VERIFY(!m_app->boxes.shown.isEmpty());
        QVERIFY2(boxTexts()[0].contains(QStringLiteral("on API 'connect'")) ||
                     boxTexts()[0].startsWith(QStringLiteral("Asynchronous socket error")),
                 qPrintable(boxTexts().join(u'|')));
        QTRY_VERIFY(button("Button1")->isEnabled());
        QCOMPARE(Form3->ServerSocket1->activeConnections(), 0);
    }

    void connectMovesTheListener_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("listening");
        QTest::newRow("past 16 bits") << "70000" << 4464;
        QTest::newRow("minus one") << "-1" << 65535;
        QTest::newRow("hexadecimal") << "0x115D" << 4445;
        QTest::newRow("hexadecimal, lower case") << "$115e" << 4446;
    }

    // With nothing at the target, both clients report the refusal, "Połącz" comes back, and the
    // listener has moved to the low 16 bits of the typed port.
    void connectMovesTheListener()
    {
        QFETCH(QString, port);
        QFETCH(int, listening);
        connectTo(QStringLiteral("127.0.0.1"), port);
        QCOMPARE(Form3->ServerSocket1->localPort(), quint16(listening));
        QTRY_COMPARE(m_app->boxes.shown.size(), 2);
        QCOMPARE(boxTexts(), (QStringList{QStringLiteral("Asynchronous socket error 111."),
                                          QStringLiteral("Asynchronous socket error 111.")}));
        QVERIFY(button("Button1")->isEnabled());
    }

    // Connected to a peer: chat lines go on the first client, the invitation on the second,
    // as raw Windows-1250 bytes; "Połącz" also drops what the listener had accepted; the
    // peer's close gives "Połącz" back.
    void chatsWithAPeer()
    {
        Fd earlier(connectToLoopback(4444));
        QTRY_COMPARE(Form3->ServerSocket1->activeConnections(), 1);

        quint16 port = 0;
        Fd peer(listenOnLoopback(&port));
        connectTo(QStringLiteral("127.0.0.1"), QString::number(port));
        QVERIFY(!button("Button1")->isEnabled());
        QVERIFY(seesCloseWithin(earlier.fd));
        // The peer holds the port, so our listener cannot follow it there (no full stop after
        // the closing apostrophe).
        QCOMPARE(boxTexts(),
                 QStringList{QStringLiteral(
                     "Windows socket error: Address already in use (98), on API 'bind'")});
        QVERIFY(!Form3->ServerSocket1->isActive());

        Fd chatLine(acceptWithin(peer.fd));
        Fd invitation(acceptWithin(peer.fd));
        QVERIFY(chatLine.fd >= 0 && invitation.fd >= 0);
        QTRY_VERIFY(Form3->ClientSocket1->socket()->connected());
        QVERIFY(!button("Button1")->isEnabled());

        edit("Edit3")->setText(QStringLiteral("Cześć"));
        button("Button2")->click();
        QCOMPARE(readWithin(chatLine.fd, 5), QByteArray::fromHex("437A659CE6"));
        QCOMPARE(lines(), QStringList{QStringLiteral("ty: Cześć")});

        button("Button3")->click();
        QTRY_VERIFY(Form3->ClientSocket2->socket()->connected());
        QCOMPARE(readWithin(invitation.fd, kInvitationBytes.size()), kInvitationBytes);

        chatLine.reset();
        QTRY_VERIFY(button("Button1")->isEnabled());
        QCOMPARE(m_app->boxes.shown.size(), 1);
    }

    // Every "Połącz" closes what the listener had accepted and gives their room back: press
    // after press, the listener still keeps as many peers as its cap allows. Guards against a
    // count that only grows, so that after a few presses every new peer is closed at once.
    void connectGivesTheListenersRoomBack()
    {
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &saved); });
        rlimit low = saved;
        low.rlim_cur = 130; // room for two accepted connections
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);

        // Nothing listens on the port pressed for, so each press ends in two refusals; the
        // listener moves there.
        const QStringList ports{QStringLiteral("4445"), QStringLiteral("4444"),
                                QStringLiteral("4445")};
        for (qsizetype press = 0; press < ports.size(); ++press) {
            const quint16 listening = Form3->ServerSocket1->localPort();
            std::vector<Fd> peers;
            for (int i = 0; i < 3; ++i)
                peers.emplace_back(connectToLoopback(listening));
            QVERIFY2(seesCloseWithin(peers[2].fd), "the third peer is past the cap");
            QTRY_COMPARE(Form3->ServerSocket1->activeConnections(), 2);

            connectTo(QStringLiteral("127.0.0.1"), ports[press]);
            QCOMPARE(Form3->ServerSocket1->activeConnections(), 0);
            QVERIFY(seesCloseWithin(peers[0].fd));
            QVERIFY(seesCloseWithin(peers[1].fd));
            QTRY_COMPARE(m_app->boxes.shown.size(), 2 * (press + 1));
            QVERIFY(button("Button1")->isEnabled());
        }
        QCOMPARE(boxTexts().count(QStringLiteral("Asynchronous socket error 111.")),
                 2 * ports.size());
    }

    // Closing the network window asks the same question as the single-player window.
    void closeAsksFirst()
    {
        Form3->show();
        m_app->boxes.answers = {IDNO};
        QVERIFY(!Form3->close());
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("Nie chcesz już grać w Tralikona ? :(")});
        QCOMPARE(m_app->boxes.shown[0].caption, QStringLiteral("Zamykanie programu"));
        QVERIFY(Form3->isVisible());
        QVERIFY(!m_app->application.terminated());
    }
};

QTEST_MAIN(TestNetwork)
#include "tst_network.moc"
