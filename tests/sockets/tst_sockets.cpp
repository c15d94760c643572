// SPDX-License-Identifier: MIT
// The socket components against raw POSIX peers on loopback: bytes both ways, the connection's
// life and its errors, and peers that misbehave. Every port is chosen by the operating system.
#include "Epoll.h"
#include "Loopback.h"
#include "Raised.h"
#include "ScriptedApplication.h"

#include "Application.h"
#include "SocketCalls.h"
#include "Sockets.h"
#include "Text.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Writes every event of a client into a list, in order.
struct ClientLog {
    QStringList events;
    bool clearErrorCode = false;

    void attach(TClientSocket& client)
    {
        client.OnConnecting = [this](QObject*, TCustomWinSocket*) { events << "connecting"; };
        client.OnConnect = [this](QObject*, TCustomWinSocket*) { events << "connect"; };
        client.OnDisconnect = [this](QObject*, TCustomWinSocket*) { events << "disconnect"; };
        client.OnError = [this](QObject*, TCustomWinSocket*, TErrorEvent event, int& code) {
            events << QStringLiteral("error %1 %2").arg(int(event)).arg(code);
            if (clearErrorCode)
                code = 0;
        };
    }
};

// What the raw socket on the client's port does: listen, or only hold the port.
enum class Far { Listening, BoundOnly };

// A client with its events logged, and a raw socket of ours on a loopback port for it to reach.
// The client is not aimed or activated yet, so a test can look at it idle first.
struct LoopbackClient {
    explicit LoopbackClient(Far far = Far::Listening)
        : listener(far == Far::Listening ? listenOnLoopback(&port) : boundOnLoopback(&port))
    {
        log.attach(client);
    }

    void aimAt(int target)
    {
        client.setAddress(QStringLiteral("127.0.0.1"));
        client.setPort(target);
    }
    // Aims at the raw socket and starts the connect: OnConnecting comes inside this call.
    void activate()
    {
        aimAt(port);
        client.setActive(true);
    }
    // The far end of the connect under way; -1 when none came in time.
    Fd accept() const { return Fd(acceptWithin(listener.fd)); }

    quint16 port = 0; // set by the listener's initialiser, so declared before it
    Fd listener;
    TClientSocket client;
    ClientLog log;
};

// The same client activated, with the far end already accepted; the test still waits for the
// client to see the connection.
struct ConnectedClient : LoopbackClient {
    ConnectedClient() : peer(activateAndAccept()) {}

    Fd peer;

private:
    Fd activateAndAccept()
    {
        activate();
        return accept();
    }
};

// A listener on a port the system picks, keeping every piece it is handed with the sender and
// the peer's address, in order.
struct PieceListener {
    PieceListener()
    {
        server.OnClientRead = [this](QObject* sender, TCustomWinSocket* socket) {
            senders << sender;
            pieces << socket->receiveText();
            addresses << socket->remoteAddress();
        };
        server.setActive(true);
    }

    // A raw peer, connected when this returns (loopback completes the connect at once); the
    // listener accepts it from the loop.
    Fd connectPeer() const { return Fd(connectToLoopback(server.localPort())); }

    TServerSocket server;
    QList<QObject*> senders;
    QStringList pieces;
    QStringList addresses;
};

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Reads what has reached `peer` without running the loop, until `sender` could take more: the
// sender's own queue has not moved meanwhile.
QByteArray drainUntilWritable(int peer, int sender)
{
    QByteArray bytes;
    static char buffer[256 * 1024];
    const QDeadlineTimer deadline(kWait);
    while (!deadline.hasExpired()) {
        pollfd entries[2] = {{sender, POLLOUT, 0}, {peer, POLLIN, 0}};
        ::poll(entries, 2, 100);
        if (entries[0].revents & POLLOUT)
            break;
        const ssize_t n = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            bytes.append(buffer, n);
    }
    return bytes;
}

QList<int> openDescriptorList()
{
    QList<int> descriptors;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent* entry = readdir(dir)) {
            bool number = false;
            const int fd = QByteArray(entry->d_name).toInt(&number);
            if (number && fd != own)
                descriptors << fd;
        }
        closedir(dir);
    }
    return descriptors;
}

// CPU time that the process spends while the loop runs idle for 200 ms: a notifier that fires
// for ever keeps it busy the whole time, a quiet one costs next to nothing.
qint64 busyMillisecondsWhileIdle()
{
    const auto cpu = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    };
    const qint64 before = cpu();
    QTest::qWait(200);
    return cpu() - before;
}

} // namespace

class TestSockets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The error texts carry strerror's words: read them in English, whatever the locale.
        std::setlocale(LC_MESSAGES, "C");
        // A send to a gone peer must not kill us: the test keeps SIGPIPE's default action.
        std::signal(SIGPIPE, SIG_DFL);
    }

    void init() { m_app.emplace(); }

    void cleanup() { m_app.reset(); }

    // The invitation leaves the client as exactly its 26 Windows-1250 bytes, in one piece.
    void clientSendsWindows1250Bytes()
    {
        QCOMPARE(kInvitationBytes.size(), 26);
        ConnectedClient link;
        QVERIFY(link.peer.fd >= 0);
        QTRY_VERIFY(link.client.socket()->connected());

        QCOMPARE(link.client.socket()->sendText(QStringLiteral("Czy chcesz rozpocząc grę ?")), 26);
        QCOMPARE(readWithin(link.peer.fd, 26), kInvitationBytes);
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    void listenerDecodesWaitingBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("invitation")
            << kInvitationBytes << QStringLiteral("Czy chcesz rozpocząc grę ?");
        // The zero byte is the list's business: the layer hands on all that came.
        QTest::newRow("zero byte") << QByteArray("ab\0cd", 5) << QString::fromUtf16(u"ab\0cd", 5);
        // Bytes the code page leaves undefined come out as the control characters of the same
        // number, never dropped or replaced.
        QTest::newRow("undefined in the code page")
            << QByteArray("a\x81\x98z") << QString::fromUtf16(u"a\u0081\u0098z");
    }

    // A piece is the waiting bytes decoded from Windows-1250, with the peer's dotted address.
    void listenerDecodesWaitingBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        PieceListener listener;
        Fd peer(listener.connectPeer());
        QVERIFY(sendAll(peer.fd, bytes));

        QTRY_COMPARE(listener.pieces.size(), 1);
        QCOMPARE(listener.senders, QList<QObject*>{&listener.server});
        QCOMPARE(listener.pieces[0], expected);
        QCOMPARE(listener.addresses, QStringList{QStringLiteral("127.0.0.1")});
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // No framing: what is waiting at a notification is one piece, so two sends can merge and
    // one message can come in two.
    void piecesAreWhatIsWaiting()
    {
        PieceListener listener;
        Fd peer(listener.connectPeer());
        QTRY_COMPARE(listener.server.activeConnections(), 1);

        QVERIFY(sendAll(peer.fd, "Czy "));
        QVERIFY(sendAll(peer.fd, "chcesz"));
        QTRY_COMPARE(listener.pieces.size(), 1);
        QCOMPARE(listener.pieces[0], QStringLiteral("Czy chcesz"));

        QVERIFY(sendAll(peer.fd, " rozpocz"));
        QTRY_COMPARE(listener.pieces.size(), 2);
        QVERIFY(sendAll(peer.fd, QByteArray("\xB9"
                                            "c gr\xEA ?")));
        QTRY_COMPARE(listener.pieces.size(), 3);
        QCOMPARE(listener.pieces.join(QString()), QStringLiteral("Czy chcesz rozpocząc grę ?"));
    }

    // OnConnecting inside the activation and OnConnect only later; the port and address are
    // fixed while active; deactivation closes at once with OnDisconnect before it returns.
    void clientConnectsAndDeactivationClosesAtOnce()
    {
        LoopbackClient link;
        TClientSocket& client = link.client;
        QCOMPARE(client.socket()->sendText(QStringLiteral("lost")), 0); // not connected: nothing

        link.activate();
        QCOMPARE(link.log.events, QStringList{"connecting"});
        QVERIFY(client.isActive());
        QTRY_COMPARE(link.log.events, (QStringList{"connecting", "connect"}));
        QCOMPARE(client.socket()->remoteAddress(), QStringLiteral("127.0.0.1"));

        const QString busy = QStringLiteral("Can't change value while socket is active");
        QCOMPARE(raised([&] { client.setPort(1); }), busy);
        QCOMPARE(raised([&] { client.setAddress(QStringLiteral("10.0.0.1")); }), busy);
        QCOMPARE(client.port(), int(link.port));

        Fd peer(link.accept());
        client.setActive(false);
        QCOMPARE(link.log.events, (QStringList{"connecting", "connect", "disconnect"}));
        QVERIFY(!client.isActive());
        QVERIFY(!client.socket()->connected());
        QVERIFY(seesCloseWithin(peer.fd));

        client.setActive(false); // not connected: untouched
        QCOMPARE(link.log.events.size(), 3);
        client.setPort(link.port + 1);
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // Deactivating while the connect is under way does not cancel it: OnConnect still comes.
    void deactivationLeavesAnAttemptUnderWay()
    {
        LoopbackClient link;
        link.activate();
        link.client.setActive(false);
        QCOMPARE(link.log.events, QStringList{"connecting"});
        QVERIFY(!link.client.isActive());
        QTRY_COMPARE(link.log.events, (QStringList{"connecting", "connect"}));
        QVERIFY(link.client.socket()->connected());
    }

    // A peer that closes normally: the client gets OnDisconnect, the listener drops the
    // connection; neither shows a box nor reports a piece.
    void peerClosingIsQuiet()
    {
        LoopbackClient link;
        link.activate();
        Fd accepted(link.accept());
        QTRY_COMPARE(link.log.events.size(), 2);
        accepted.reset();
        QTRY_COMPARE(link.log.events, (QStringList{"connecting", "connect", "disconnect"}));
        QVERIFY(!link.client.isActive());

        PieceListener listener;
        Fd peer(listener.connectPeer());
        QTRY_COMPARE(listener.server.activeConnections(), 1);
        peer.reset();
        QTRY_COMPARE(listener.server.activeConnections(), 0);
        QCOMPARE(listener.pieces.size(), 0);
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    void discardingListenerHearsTheClose_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("resets");
        // Sent and gone before the listener wakes: the close comes in the read that throws the
        // bytes away.
        QTest::newRow("a few bytes, then the close") << 3 << false;
        QTest::newRow("a few bytes, then a reset") << 3 << true;
        // More than one wake-up throws away, so the close comes on a later one.
        QTest::newRow("a flood, then the close") << 4 * 1024 * 1024 << false;
    }

    // A listener with no handler throws away what its peers send; a peer that goes meanwhile
    // still gives its place back, as the peer of a listener that reads does, and the others stay.
    // Guards against a close met while discarding that closes the descriptor and leaves the
    // connection counted, so that peers long gone fill the listener's cap.
    void discardingListenerHearsTheClose()
    {
        QFETCH(int, size);
        QFETCH(bool, resets);
        TServerSocket server;
        server.setActive(true);
        Fd stays(connectToLoopback(server.localPort()));
        Fd peer(connectToLoopback(server.localPort()));
        QTRY_COMPARE(server.activeConnections(), 2);

        QVERIFY(sendAll(peer.fd, pattern(size), 20000));
        if (resets)
            reset(peer.release());
        else
            peer.reset();
        QTRY_COMPARE(server.activeConnections(), 1);
        QVERIFY(sendAll(stays.fd, "dalej"));
        Fd later(connectToLoopback(server.localPort()));
        QTRY_COMPARE(server.activeConnections(), 2);
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // A reset on the client's connection: OnError of the disconnect step, then the raise from
    // the notification; the next deactivation closes what is left with OnDisconnect.
    void clientPeerResetRaisesAsynchronousError()
    {
        LoopbackClient link;
        link.activate();
        Fd accepted(link.accept());
        QTRY_COMPARE(link.log.events.size(), 2);
        const int fd = link.client.socket()->socketHandle();
        const EpollView poller = EpollView::watching(fd);
        QVERIFY(poller.valid());

        reset(accepted.release());
        QTRY_COMPARE(m_app->boxes.shown.size(), 1);
        QCOMPARE(m_app->boxes.shown[0].text, QStringLiteral("Asynchronous socket error 104."));
        QCOMPARE(m_app->boxes.shown[0].flags, MB_OK | MB_ICONERROR);
        QCOMPARE(link.log.events, (QStringList{"connecting", "connect", "error 4 104"}));
        // Open until the deactivation, but the loop sleeps: the poller holds nothing of it, as
        // even an empty interest would go on reporting the hang-up.
        QCOMPARE(link.client.socket()->socketHandle(), fd);
        QVERIFY(!poller.interest(fd));
        QVERIFY(!poller.ready());

        link.client.setActive(false);
        QCOMPARE(link.log.events.last(), QStringLiteral("disconnect"));
        QVERIFY(!link.client.isActive());
    }

    void acceptedPeerResetIsQuiet_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("idle") << QByteArray();
        QTest::newRow("right after a piece") << QByteArray("abc");
    }

    // A reset (SO_LINGER 0) on a connection the listener accepted closes it as if the peer had
    // closed: no box, nothing raised, no piece of its own; the listener and the other connections
    // go on. Guards against a stranger's reset reaching the player's screen.
    void acceptedPeerResetIsQuiet()
    {
        QFETCH(QByteArray, before);
        PieceListener listener;
        TServerSocket& server = listener.server;
        Fd other(listener.connectPeer());
        Fd peer(listener.connectPeer());
        QTRY_COMPARE(server.activeConnections(), 2);
        if (!before.isEmpty())
            QVERIFY(sendAll(peer.fd, before));
        reset(peer.release());
        QTRY_COMPARE(server.activeConnections(), 1);
        QVERIFY(m_app->boxes.shown.isEmpty());
        // The reset may come before the bytes are read, and then takes them with it.
        QVERIFY(listener.pieces.isEmpty() || listener.pieces == QStringList{QString(before)});

        QVERIFY(sendAll(other.fd, "dalej"));
        QTRY_VERIFY(!listener.pieces.isEmpty() && listener.pieces.last() == u"dalej");
        QVERIFY(server.isActive());
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    void refusedConnect_data()
    {
        QTest::addColumn<bool>("clearErrorCode");
        QTest::addColumn<int>("boxes");
        QTest::newRow("handler leaves the code") << false << 1;
        QTest::newRow("handler clears the code") << true << 0;
    }

    // Nothing listening: OnError of the connect step with ECONNREFUSED, then the raise unless the
    // handler cleared the code; no OnDisconnect, and the client is idle again.
    void refusedConnect()
    {
        QFETCH(bool, clearErrorCode);
        QFETCH(int, boxes);
        LoopbackClient link(Far::BoundOnly); // holds the port, listens to nothing
        link.log.clearErrorCode = clearErrorCode;
        link.activate();
        QTRY_COMPARE(link.log.events, (QStringList{"connecting", "error 3 111"}));
        QTRY_COMPARE(m_app->boxes.shown.size(), boxes);
        if (boxes)
            QCOMPARE(m_app->boxes.shown[0].text, QStringLiteral("Asynchronous socket error 111."));
        QVERIFY(!link.client.isActive());
        link.client.setPort(link.port + 1); // idle, so this may change
        QCOMPARE(link.log.events.size(), 2);
    }

    // An empty address: OnError of the lookup step with 1110, OnDisconnect, then the raise to
    // the caller, and the client is idle.
    void emptyAddressIsRefusedBeforeAnyAttempt()
    {
        TClientSocket client;
        ClientLog log;
        log.attach(client);
        client.setPort(4444);
        QCOMPARE(raised([&] { client.setActive(true); }), QStringLiteral("No address specified"));
        QCOMPARE(log.events, (QStringList{"error 6 1110", "disconnect"}));
        QVERIFY(!client.isActive());
        QVERIFY(!client.socket()->connected());
    }

    void noNameLookup_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("host name") << "localhost";
        QTest::newRow("not an address") << "abc";
    }

    // Text that is not a dotted address is never looked up: the target is 255.255.255.255,
    // so even "localhost" does not reach a listener on this machine.
    void noNameLookup()
    {
        QFETCH(QString, address);
        TServerSocket server;
        server.setActive(true);
        TClientSocket client;
        ClientLog log;
        log.attach(client);
        client.setAddress(address);
        client.setPort(server.localPort());
        const QString immediate = raised([&] { client.setActive(true); });
        QCOMPARE(client.socket()->remoteAddress(), QStringLiteral("255.255.255.255"));
        QTRY_VERIFY(!immediate.isEmpty() || !m_app->boxes.shown.isEmpty());

        const QString text = immediate.isEmpty() ? m_app->boxes.shown[0].text : immediate;
        static const QRegularExpression error(
            QStringLiteral(R"(^(Windows socket error: .+ \(\d+\), on API 'connect'|)"
                           R"(Asynchronous socket error \d+\.)$)"));
        QVERIFY2(error.match(text).hasMatch(), qPrintable(text));
        QVERIFY(!log.events.contains("connect"));
        QCOMPARE(server.activeConnections(), 0);
        QVERIFY(!client.isActive());
    }

    void portUsesTheLow16Bits_data()
    {
        QTest::addColumn<int>("above");
        QTest::newRow("one above 65535, as 70000 gives 4464") << 65536;
        QTest::newRow("negative, as -1 gives 65535") << -65536;
        QTest::newRow("high bits set") << 0x7FFF0000;
    }

    // Only the port's low 16 bits count, for the client and the listener alike.
    void portUsesTheLow16Bits()
    {
        QFETCH(int, above);
        LoopbackClient link;
        link.aimAt(int(link.port) + above);
        QCOMPARE(link.client.port(), int(link.port) + above);
        link.client.setActive(true);
        QTRY_COMPARE(link.log.events, (QStringList{"connecting", "connect"}));

        // The low bits of 65536 are 0: the operating system picks the port.
        TServerSocket server;
        server.setPort(65536);
        server.setActive(true);
        QVERIFY(server.localPort() != 0);
        QCOMPARE(server.port(), 65536);
    }

    // Deactivating the listener closes every accepted connection, then stops listening.
    void deactivatingListenerClosesAcceptedConnections()
    {
        TServerSocket server;
        server.setActive(true);
        const quint16 port = server.localPort();
        std::vector<Fd> peers;
        for (int i = 0; i < 3; ++i)
            peers.emplace_back(connectToLoopback(port));
        QTRY_COMPARE(server.activeConnections(), 3);

        server.setActive(false);
        QCOMPARE(server.activeConnections(), 0);
        QVERIFY(!server.isActive());
        for (const Fd& peer : peers)
            QVERIFY(seesCloseWithin(peer.fd));
        QCOMPARE(connectToLoopback(port), -1);
        QCOMPARE(errno, ECONNREFUSED);
        QCOMPARE(raised([&] { server.setActive(false); }), QString()); // closed: nothing to do
    }

    // A handler may close its own connection from inside the notification, as "Połącz" moves
    // the listener while pieces arrive; nothing may be used after it is gone.
    void handlerMayCloseItsOwnConnection()
    {
        TServerSocket server;
        server.setActive(true);
        const quint16 port = server.localPort();
        server.setActive(false);
        server.setPort(port);
        server.setActive(true);
        QStringList pieces;
        server.OnClientRead = [&](QObject*, TCustomWinSocket* socket) {
            pieces << socket->receiveText();
            server.setActive(false);
            server.setActive(true);
            pieces << socket->receiveText(); // closed now: empty, no error
        };
        Fd first(connectToLoopback(port));
        Fd second(connectToLoopback(port));
        QTRY_COMPARE(server.activeConnections(), 2);
        QVERIFY(sendAll(first.fd, "a"));
        QVERIFY(sendAll(second.fd, "b"));
        QTRY_VERIFY(!pieces.isEmpty());
        QVERIFY(seesCloseWithin(first.fd));
        QVERIFY(seesCloseWithin(second.fd));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(pieces[1], QString());
        QVERIFY(server.isActive());
        QCOMPARE(server.localPort(), port);
        QVERIFY(m_app->boxes.shown.isEmpty());

        // The client's own handlers may close and reopen from inside its notifications.
        LoopbackClient link;
        TClientSocket& client = link.client;
        int connects = 0;
        client.OnConnect = [&](QObject*, TCustomWinSocket*) { // in place of the log's
            if (++connects == 1) {
                client.setActive(false);
                client.setActive(true);
            }
        };
        link.activate();
        QTRY_COMPARE(connects, 2);
        QVERIFY(client.socket()->connected());
    }

    // Linux refuses a second live listener on the port even with SO_REUSEADDR, so a second copy
    // still stops with the bind error.
    void secondListenerOnThePortIsRefused()
    {
        TServerSocket first;
        first.setActive(true);
        TServerSocket second;
        second.setPort(first.localPort());
        const QString text = raised([&] { second.setActive(true); });
        QCOMPARE(text, QStringLiteral("Windows socket error: Address already in use (98), "
                                      "on API 'bind'"));
        QCOMPARE(errorBoxText(text), text); // it ends in an apostrophe: the box adds no full stop
        QVERIFY(!second.isActive());
        QCOMPARE(second.localPort(), quint16(0));
    }

    // SO_REUSEADDR: a connection that our close left in TIME_WAIT does not hold up a listener
    // reopened on the same port, as it would a plain bind.
    void listenerRebindsOverTimeWait()
    {
        TServerSocket server;
        server.setActive(true);
        const quint16 port = server.localPort();
        Fd peer(connectToLoopback(port));
        QTRY_COMPARE(server.activeConnections(), 1);
        server.setActive(false); // we close first, so our end goes to TIME_WAIT
        server.setPort(port);
        QVERIFY(seesCloseWithin(peer.fd));
        peer.reset();

        quint16 plainPort = port;
        Fd plain(boundOnLoopback(&plainPort));
        QCOMPARE(plain.fd, -1);
        QCOMPARE(errno, EADDRINUSE);

        QCOMPARE(raised([&] { server.setActive(true); }), QString());
        QCOMPARE(server.localPort(), port);
        Fd again(connectToLoopback(port));
        QTRY_COMPARE(server.activeConnections(), 1);
    }

    // A peer that does not read: sendText returns at once with what the first send took, the
    // rest waits in order, and text sent later goes behind it even when the socket has room
    // again before the loop has sent the rest. All of it arrives once the peer reads; then the
    // connection stops asking to write, so the loop sleeps again.
    void peerThatNeverReadsLosesNothing()
    {
        ConnectedClient link;
        TCustomWinSocket* connection = link.client.socket();
        QTRY_VERIFY(connection->connected());
        const int fd = connection->socketHandle();
        const EpollView poller = EpollView::watching(fd);
        QVERIFY(poller.valid());

        const QByteArray bulk = pattern(10 * 1000 * 1000);
        // Part taken and the call back: a send that waited for this peer would never return.
        const int taken = connection->sendText(QString::fromLatin1(bulk));
        QVERIFY(taken > 0 && taken < bulk.size());
        QCOMPARE(connection->pendingBytes(), bulk.size() - taken);
        QVERIFY(poller.interest(fd).value_or(0) & EPOLLOUT);

        QByteArray received = drainUntilWritable(link.peer.fd, fd);
        pollfd room{fd, POLLOUT, 0};
        QCOMPARE(::poll(&room, 1, 0), 1);
        QVERIFY(received.size() <= taken);
        QCOMPARE(connection->pendingBytes(), bulk.size() - taken);
        QCOMPARE(connection->sendText(QStringLiteral(" i koniec")), 0); // queued behind
        QCOMPARE(connection->pendingBytes(), bulk.size() - taken + 9);

        const QByteArray expected = bulk + " i koniec";
        received += readWithin(link.peer.fd, expected.size() - received.size(), 20000);
        QCOMPARE(received.size(), expected.size());
        QVERIFY(received == expected);
        QTRY_COMPARE(connection->pendingBytes(), 0);
        QCOMPARE(poller.interest(fd).value_or(0), quint32(EPOLLIN));
        QVERIFY(!poller.ready());
        QCOMPARE(link.log.events, (QStringList{"connecting", "connect"}));
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // Unsent data has a bound (16 MiB): past it the connection is closed as a send error.
    void pendingBeyondItsBoundClosesTheConnection()
    {
        ConnectedClient link;
        TCustomWinSocket* connection = link.client.socket();
        QTRY_VERIFY(connection->connected());

        // Nothing is dropped below the bound; the send that would pass it fails.
        const QString chunk = QString::fromLatin1(pattern(1024 * 1024));
        qsizetype accepted = 0;
        QString text;
        for (int i = 0; i < 64 && text.isEmpty(); ++i) {
            text = raised([&] { connection->sendText(chunk); });
            if (text.isEmpty())
                accepted += chunk.size();
        }
        QCOMPARE(text, QStringLiteral("Windows socket error: No buffer space available (105), "
                                      "on API 'send'"));
        QVERIFY(accepted >= 16 * 1024 * 1024);
        QCOMPARE(link.log.events,
                 (QStringList{"connecting", "connect", "error 1 105", "disconnect"}));
        QVERIFY(!link.client.isActive());
        QCOMPARE(connection->pendingBytes(), 0);
    }

    void queuedTextGoesWithItsConnection_data()
    {
        QTest::addColumn<bool>("peerCloses");
        QTest::newRow("the client deactivated") << false;
        QTest::newRow("the peer closed") << true;
    }

    // What a closed connection still had queued goes with it: the client's next connection
    // starts with nothing queued, and its peer gets only what is sent to it. Guards against the
    // rest of text meant for a peer that went reaching the next peer, ahead of its own.
    void queuedTextGoesWithItsConnection()
    {
        QFETCH(bool, peerCloses);
        ConnectedClient link;
        TCustomWinSocket* connection = link.client.socket();
        QTRY_VERIFY(connection->connected());
        const QByteArray bulk = pattern(10 * 1000 * 1000);
        QVERIFY(connection->sendText(QString::fromLatin1(bulk)) < bulk.size());
        QVERIFY(connection->pendingBytes() > 0);

        if (peerCloses) {
            ::shutdown(link.peer.fd, SHUT_WR); // the peer's end of stream; it reads no more
            QTRY_COMPARE(link.log.events.size(), 3);
        } else {
            link.client.setActive(false);
        }
        QCOMPARE(link.log.events, (QStringList{"connecting", "connect", "disconnect"}));
        QCOMPARE(connection->pendingBytes(), 0);

        link.activate();
        Fd next(link.accept());
        QVERIFY(next.fd >= 0);
        QTRY_COMPARE(link.log.events.size(), 5);
        QCOMPARE(link.client.socket(), connection); // the same socket, connected again
        QCOMPARE(connection->sendText(QStringLiteral("nowy")), 4);
        QCOMPARE(readWithin(next.fd, 4), QByteArray("nowy"));
        QCOMPARE(connection->pendingBytes(), 0);
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // 10 MB sent at once reach the handler intact, in pieces no larger than the bound: a peer
    // that floods us must not make one read (and the copies of its text) grow with the flood.
    // The accepted socket's receive buffer is bounded too, so the kernel holds no more for it.
    void tenMegabytesArriveIntactInBoundedPieces()
    {
        TServerSocket server;
        QByteArray received;
        int pieces = 0;
        qsizetype largest = 0;
        int receiveBuffer = 0;
        server.OnClientRead = [&](QObject*, TCustomWinSocket* socket) {
            const QString piece = socket->receiveText();
            received += toWindows1250(piece);
            largest = qMax(largest, piece.size());
            ++pieces;
            socklen_t length = sizeof receiveBuffer;
            ::getsockopt(socket->socketHandle(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, &length);
        };
        server.setActive(true);
        Fd peer(connectToLoopback(server.localPort()));
        const QByteArray bulk = pattern(10 * 1000 * 1000);
        QVERIFY(sendAll(peer.fd, bulk, 20000));
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), bulk.size(), 20000);
        QVERIFY(received == bulk);
        QVERIFY(pieces >= bulk.size() / TCustomWinSocket::kMaxPiece);
        QVERIFY2(largest <= TCustomWinSocket::kMaxPiece, qPrintable(QString::number(largest)));
        QVERIFY2(receiveBuffer > 0 && receiveBuffer <= TCustomWinSocket::kMaxPiece,
                 qPrintable(QString::number(receiveBuffer)));
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // A send on a connection that can no longer send gives EPIPE, reported as a send error,
    // and never the SIGPIPE that would end the process.
    void sendErrorNeverRaisesSigpipe()
    {
        ConnectedClient link;
        TCustomWinSocket* connection = link.client.socket();
        QTRY_VERIFY(connection->connected());

        ::shutdown(connection->socketHandle(), SHUT_WR);
        QCOMPARE(raised([&] { connection->sendText(QStringLiteral("ty")); }),
                 QStringLiteral("Windows socket error: Broken pipe (32), on API 'send'"));
        QCOMPARE(link.log.events,
                 (QStringList{"connecting", "connect", "error 1 32", "disconnect"}));
        QVERIFY(!link.client.isActive());
    }

    void receiveErrorIsQuiet_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::addColumn<QStringList>("expected");
        // A pipe with bytes in it under the descriptor before the read: the read uses the count
        // its notification found, and its recv fails with ENOTSOCK.
        QTest::newRow("recv") << true << QStringList();
        // /dev/null after a first read: the second read asks FIONREAD itself, which fails.
        QTest::newRow("ioctl") << false << QStringList{"abc"};
    }

    // A receive error on an accepted connection closes it and ends the handler at the failing
    // receiveText with the silent EAbort: no box, no piece for the failed read, and the listener
    // goes on. Guards against a stranger's failure reaching the screen, and against a handler
    // that goes on to add a line for a read that failed.
    void receiveErrorIsQuiet()
    {
        QFETCH(bool, pipe);
        QFETCH(QStringList, expected);
        TServerSocket server;
        QStringList pieces;
        bool failing = true;
        server.OnClientRead = [&](QObject*, TCustomWinSocket* socket) {
            if (!std::exchange(failing, false)) {
                pieces << socket->receiveText();
                return;
            }
            int replacement = -1;
            if (pipe) {
                int pipeEnds[2];
                QVERIFY(::pipe(pipeEnds) == 0);
                QVERIFY(::write(pipeEnds[1], "xyz", 3) == 3);
                ::close(pipeEnds[1]);
                replacement = pipeEnds[0];
            } else {
                pieces << socket->receiveText();
                replacement = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            }
            ::dup2(replacement, socket->socketHandle());
            ::close(replacement);
            pieces << socket->receiveText();
        };
        server.setActive(true);
        Fd peer(connectToLoopback(server.localPort()));
        QTRY_COMPARE(server.activeConnections(), 1);
        QVERIFY(sendAll(peer.fd, "abc"));
        QTRY_COMPARE(server.activeConnections(), 0);
        QCOMPARE(pieces, expected);
        QVERIFY(m_app->boxes.shown.isEmpty());

        Fd later(connectToLoopback(server.localPort()));
        QVERIFY(sendAll(later.fd, "dalej"));
        QTRY_COMPARE(pieces.size(), expected.size() + 1);
        QCOMPARE(pieces.last(), QStringLiteral("dalej"));
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // Every descriptor of the layer is non-blocking (a peer that never reads cannot stall a
    // send) and closed on exec (nothing leaks into a started program): the listener, its spare,
    // an accepted connection and a client's.
    void descriptorsAreNonBlockingAndCloseOnExec()
    {
        const auto flagsOk = [](int fd, bool nonBlocking) {
            const bool closeOnExec = ::fcntl(fd, F_GETFD) & FD_CLOEXEC;
            return closeOnExec && (!nonBlocking || (::fcntl(fd, F_GETFL) & O_NONBLOCK));
        };
        const auto isSocket = [](int fd) {
            int type = 0;
            socklen_t length = sizeof type;
            return ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
        };
        TServerSocket server; // the first component also opens the layer's readiness descriptor
        const QList<int> before = openDescriptorList();
        server.setActive(true);
        QList<int> opened = openDescriptorList();
        for (int fd : before)
            opened.removeAll(fd);
        QCOMPARE(opened.size(), 2); // the listening socket and its spare
        for (int fd : opened)
            QVERIFY(flagsOk(fd, isSocket(fd)));

        bool acceptedOk = false;
        server.OnClientRead = [&](QObject*, TCustomWinSocket* socket) {
            acceptedOk = flagsOk(socket->socketHandle(), true);
            socket->receiveText();
        };
        TClientSocket client;
        client.setAddress(QStringLiteral("127.0.0.1"));
        client.setPort(server.localPort());
        client.setActive(true);
        QVERIFY(flagsOk(client.socket()->socketHandle(), true));
        QTRY_VERIFY(client.socket()->connected());
        client.socket()->sendText(QStringLiteral("ty"));
        QTRY_VERIFY(acceptedOk);
    }

    void connectionCapLeavesAReserve_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("connections");
        // A quarter of the limit is left to the program, and never less than 128 descriptors.
        QTest::newRow("64: all of it reserved") << 64 << 0;
        QTest::newRow("128: all of it reserved") << 128 << 0;
        QTest::newRow("129: one connection") << 129 << 1;
        QTest::newRow("256: 128 reserved") << 256 << 128;
        QTest::newRow("511: 128 reserved") << 511 << 383;
        QTest::newRow("512: a quarter, 128") << 512 << 384;
        QTest::newRow("513: a quarter, 128") << 513 << 385;
        QTest::newRow("1024: a quarter, 256") << 1024 << 768;
        QTest::newRow("4096: a quarter, 1024") << 4096 << 3072;
        QTest::newRow("16384: a quarter, 4096") << 16384 << 12288;
        QTest::newRow("1048576: a quarter, 262144") << 1048576 << 786432;
    }

    // How many connections the listener may hold at a descriptor limit, so that what the toolkit
    // and the game open themselves (threads' wake-up descriptors, the display, pictures, fonts)
    // always finds room. Guards against a reserve that is off by one, takes the smaller of its
    // two rules instead of the larger, or leaves nothing at small limits.
    void connectionCapLeavesAReserve()
    {
        QFETCH(int, limit);
        QFETCH(int, connections);
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
        if (saved.rlim_max < rlim_t(limit))
            QSKIP("the hard descriptor limit is below this row's");
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &saved); });
        rlimit row = saved;
        row.rlim_cur = rlim_t(limit);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &row) == 0);
        QCOMPARE(SocketCalls::connectionCap(), connections);
    }

    // Out of descriptors, accepting sheds each waiting connection through the spare descriptor
    // (the peer sees the close) instead of leaving it queued and the notifier firing forever;
    // with descriptors back, accepting goes on. Round after round: the spare is taken again after
    // every shed, not only for the first exhaustion.
    void acceptSurvivesDescriptorExhaustion()
    {
        constexpr int kRounds = 3;
        constexpr int kPeersPerRound = 3;
        PieceListener listener;
        TServerSocket& server = listener.server;
        const quint16 port = server.localPort();
        rlimit saved{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
        std::vector<Fd> heard;
        for (int round = 0; round < kRounds; ++round) {
            // Made before the table fills up: connecting needs no new descriptor.
            std::vector<Fd> peers;
            for (int i = 0; i < kPeersPerRound; ++i)
                peers.emplace_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));

            std::vector<int> fillers;
            const auto restore = qScopeGuard([&] {
                for (int fd : fillers)
                    ::close(fd);
                ::setrlimit(RLIMIT_NOFILE, &saved);
            });
            rlimit low = saved;
            low.rlim_cur = rlim_t(openDescriptorList().size() + 16);
            QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
            for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                fillers.push_back(fd);
            QCOMPARE(errno, EMFILE);

            for (Fd& peer : peers)
                QVERIFY(connectTo(peer.fd, port));
            for (Fd& peer : peers)
                QVERIFY2(seesCloseWithin(peer.fd),
                         qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(server.activeConnections(), round);
            if (round == 0) {
                const qint64 busy = busyMillisecondsWhileIdle();
                QVERIFY2(busy < 100,
                         qPrintable(QStringLiteral("%1 ms of CPU in 200 ms").arg(busy)));
            }

            for (int fd : fillers)
                ::close(fd);
            fillers.clear();
            // The limit back as well: so low a limit leaves no room under the listener's cap.
            QVERIFY(::setrlimit(RLIMIT_NOFILE, &saved) == 0);
            heard.emplace_back(connectToLoopback(port));
            QTRY_COMPARE(server.activeConnections(), round + 1);
            const QString text = QStringLiteral("round %1").arg(round);
            QVERIFY(sendAll(heard.back().fd, text.toLatin1()));
            QTRY_COMPARE(listener.pieces.size(), round + 1);
            QCOMPARE(listener.pieces.last(), text);
        }
        QVERIFY(m_app->boxes.shown.isEmpty());
    }

    // Resets of accepted connections while a box of the player's own (a refused connect's) runs
    // the loop: its box stays the only one, every connection is closed inside it, and the
    // listener goes on accepting. Guards against strangers' errors stacking boxes on the one the
    // player has to answer.
    void resetsWhileABoxIsOpen()
    {
        TServerSocket server;
        server.setActive(true);
        const quint16 port = server.localPort();
        std::vector<int> peers;
        for (int i = 0; i < 40; ++i) {
            // One at a time: a full backlog would hold a blocking connect back for seconds.
            peers.push_back(connectToLoopback(port));
            QTRY_COMPARE(server.activeConnections(), i + 1);
        }

        int leftInsideTheBox = -1;
        m_app->boxes.whileOpen = [&] {
            for (int peer : std::exchange(peers, {}))
                reset(peer);
            const QDeadlineTimer deadline(kWait);
            while (server.activeConnections() > 0 && !deadline.hasExpired())
                waitFor(-1, 0);
            leftInsideTheBox = server.activeConnections();
        };
        LoopbackClient link(Far::BoundOnly);
        link.activate();
        QTRY_COMPARE(m_app->boxes.shown.size(), 1);
        QCOMPARE(m_app->boxes.shown[0].text, QStringLiteral("Asynchronous socket error 111."));
        QCOMPARE(leftInsideTheBox, 0);

        m_app->boxes.whileOpen = nullptr;
        Fd later(connectToLoopback(port));
        QTRY_COMPARE(server.activeConnections(), 1);
        QCOMPARE(m_app->boxes.shown.size(), 1);
    }

private:
    std::optional<ScriptedApplication> m_app;
};

QTEST_MAIN(TestSockets)
#include "tst_sockets.moc"
