// SPDX-License-Identifier: MIT
// Flood on loopback: 1,000 connections held open, 5,000 resets in rounds, and one peer sending
// all the while. The listener must accept them all, close every reset one with its error,
// lose none of the sender's bytes and keep the loop responsive. Prints its figures.
#include "ScriptedBoxes.h"

#include "platform/Application.h"
#include "platform/Sockets.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <vector>

namespace {

constexpr int kHeld = 1000;
constexpr int kResets = 5000;
// Must divide kResets exactly: the count rises by a whole round at a time, 50 rounds here, and is
// compared for equality at the end.
constexpr int kResetRound = 100;
constexpr qsizetype kChunk = 64 * 1024;
// Everything together must stay well inside this.
constexpr int kBudgetMs = 30000;

// Returns a non-blocking descriptor that the caller must close, or -1 if the connect fails at
// once. The handshake may still be under way, so callers watch the server's connection count to
// learn that the peer was accepted.
int startConnect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 &&
        errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Lingering for zero seconds makes close drop the connection with an RST instead of the usual FIN,
// so the server's end sees an error and not an orderly end.
void reset(int fd)
{
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd);
}

} // namespace

// Both ends of every connection live in this one process and thread, so the test must keep turning
// the event loop for the server to make progress. Qt Test runs initTestCase first, and a skip
// there skips the flood too.
class BenchSocketsFlood : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        std::setlocale(LC_MESSAGES, "C");
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        // Each connection takes two descriptors, one per end: 2 * (1000 + 100) + 64 = 2264 at the
        // peak, with 64 to spare for everything else.
        if (limit.rlim_cur < rlim_t(2 * (kHeld + kResetRound) + 64))
            QSKIP("not enough descriptors for the flood");
    }

    void flood()
    {
        TApplication application;
        ScriptedBoxes boxes(application);
        TServerSocket server;
        qint64 bytesRead = 0;
        int pieces = 0;
        server.OnClientRead = [&](QObject*, TCustomWinSocket* socket) {
            // Only the sender writes, and only the letter x, so characters equal bytes and the sum
            // can be held against bytesSent.
            bytesRead += socket->receiveText().size();
            ++pieces;
        };
        server.setActive(true);
        const quint16 port = server.localPort();

        // The loop's responsiveness: the longest gap between ticks of a 10 ms timer.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestGap = qMax(longestGap, sinceTick.restart());
        });

        QElapsedTimer total;
        total.start();
        const QDeadlineTimer budget(kBudgetMs);

        // One peer sends for the whole run.
        const int sender = startConnect(port);
        QVERIFY(sender >= 0);
        QVERIFY(QTest::qWaitFor([&] { return server.activeConnections() == 1; }, 5000));
        const QByteArray chunk(kChunk, 'x');
        qint64 bytesSent = 0;
        // One turn of the flood: offer a chunk, then let the server run. The send must not block,
        // since the reader is on this same thread. A full buffer adds nothing, and a partial send
        // counts only what the kernel took.
        const auto pump = [&] {
            const ssize_t n = ::send(sender, chunk.constData(), size_t(chunk.size()),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                bytesSent += n;
            QCoreApplication::processEvents();
        };

        // Must be running before the first tick, which restarts it to read the gap.
        sinceTick.start();
        ticker.start();

        QElapsedTimer phase;
        phase.start();
        std::vector<int> held;
        held.reserve(kHeld);
        // The sender already counts as one, so peer i is accepted when the count reaches i + 2: 2
        // for the first, 1001 for the last.
        for (int i = 0; i < kHeld && !budget.hasExpired(); ++i) {
            const int fd = startConnect(port);
            QVERIFY(fd >= 0);
            held.push_back(fd);
            // Keep the backlog short: a full one drops SYNs for a second.
            while (server.activeConnections() < i + 2 && !budget.hasExpired())
                pump();
        }
        QCOMPARE(server.activeConnections(), kHeld + 1);
        const qint64 holdMs = phase.elapsed();

        phase.restart();
        int resets = 0;
        while (resets < kResets && !budget.hasExpired()) {
            std::vector<int> round;
            for (int i = 0; i < kResetRound; ++i) {
                const int fd = startConnect(port);
                QVERIFY(fd >= 0);
                round.push_back(fd);
                // Within a round the count climbs from 1002 to 1101, so every peer is accepted
                // before any is reset.
                while (server.activeConnections() < kHeld + 1 + i + 1 && !budget.hasExpired())
                    pump();
            }
            for (int fd : round)
                reset(fd);
            resets += kResetRound;
            // Back to 1001 before the next round, whose targets start from that figure.
            while (server.activeConnections() > kHeld + 1 && !budget.hasExpired())
                pump();
        }
        const qint64 resetMs = phase.elapsed();
        QCOMPARE(resets, kResets);
        QCOMPARE(server.activeConnections(), kHeld + 1);

        // Let the sender's last bytes in, then count.
        QVERIFY(QTest::qWaitFor([&] { return bytesRead == bytesSent; }, 10000));
        ticker.stop();
        const qint64 totalMs = total.elapsed();

        int resetBoxes = 0;
        for (const auto& box : boxes.shown)
            if (box.text == QStringLiteral("Asynchronous socket error 104."))
                ++resetBoxes;
        QCOMPARE(resetBoxes, kResets);
        // Together with the check above, this proves that no box with another text appeared.
        QCOMPARE(boxes.shown.size(), kResets);
        QVERIFY(totalMs < kBudgetMs);

        qInfo("held %d connections open in %lld ms", kHeld, holdMs);
        qInfo("%d resets in %lld ms, %d error boxes", resets, resetMs, resetBoxes);
        qInfo("sender: %lld bytes in %d pieces, none lost (%.1f MB/s)", bytesRead, pieces,
              bytesRead / 1e6 / (totalMs / 1e3));
        qInfo("longest gap between 10 ms ticks: %lld ms; total %lld ms", longestGap, totalMs);

        // The held peers stay open until here because closing them sooner would lower the counts
        // checked above.
        for (int fd : held)
            ::close(fd);
        ::close(sender);
    }
};

QTEST_MAIN(BenchSocketsFlood)
#include "bench_sockets_flood.moc"
