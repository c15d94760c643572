// SPDX-License-Identifier: MIT
// Throughput of the chat's receive path, as the network window has it: the listener's read
// notification, receiveText (FIONREAD, one recv, decoding from Windows-1250) and one list line
// per piece, against baselines measured in the same run on the same bytes from the same kind of
// peer: a plain POSIX recv loop, and that loop with the decoding. A row for the socket layer
// without the list splits the cost between the layer and the list. Prints the median MB/s of
// each and the ratios; asserts nothing about time.
//
//   TRALIKON_BENCH_MIB   payload per run in MiB (default 8)
//   TRALIKON_BENCH_REPS  runs of each kind, interleaved (default 3)
#include "BenchSupport.h"
#include "Loopback.h"

#include "platform/ListBox.h"
#include "platform/Sockets.h"
#include "platform/Text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <limits>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

constexpr qsizetype kWriteBytes = 4 * 1024;
constexpr int kDeadlineMs = 60000;

// The far end: connects from a thread of its own, waits for the go, writes the payload in
// 4 KiB pieces with blocking sends, and closes.
class Peer {
public:
    Peer(quint16 port, const QByteArray& payload)
        : m_thread([this, port, &payload] { run(port, payload); })
    {
    }
    ~Peer()
    {
        m_go.release(); // a run that failed early must not leave the thread waiting
        m_thread.join();
    }
    void go() { m_go.release(); }

private:
    void run(quint16 port, const QByteArray& payload)
    {
        const int fd = blockingConnectToLoopback(port);
        if (fd < 0) {
            std::perror("peer: connect");
            return;
        }
        m_go.acquire();
        for (qsizetype sent = 0; sent < payload.size();) {
            const ssize_t n =
                ::send(fd, payload.constData() + sent,
                       size_t(std::min(kWriteBytes, payload.size() - sent)), MSG_NOSIGNAL);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                break;
            }
            sent += n;
        }
        ::close(fd);
    }

    std::counting_semaphore<2> m_go{0};
    std::thread m_thread; // last: it starts once the semaphore is built
};

// MB/s of one run, or a negative number when the bytes did not all arrive.
double megabytesPerSecond(qint64 bytes, qint64 nanoseconds)
{
    return bytes / 1e6 / (nanoseconds / 1e9);
}

// A plain listener on an ephemeral loopback port, a blocking accept and a recv loop; with
// decode, each chunk also becomes a QString as the layer's receiveText makes it.
double plainRecv(const QByteArray& payload, bool decode)
{
    quint16 port = 0;
    const int listener = listenOnLoopback(&port);
    if (listener < 0) {
        std::perror("baseline: listen");
        return -1;
    }
    Peer peer(port, payload);
    pollfd entry{listener, POLLIN, 0};
    const int fd = ::poll(&entry, 1, kDeadlineMs) == 1
                       ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)
                       : -1;
    ::close(listener);
    if (fd < 0) {
        std::fprintf(stderr, "baseline: no connection\n");
        return -1;
    }

    static char buffer[64 * 1024];
    qint64 received = 0;
    qint64 characters = 0;
    QElapsedTimer clock;
    clock.start();
    peer.go();
    while (received < payload.size()) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received += n;
        if (decode)
            characters += FromWindows1250(QByteArray::fromRawData(buffer, n)).size();
    }
    const qint64 elapsed = clock.nsecsElapsed();
    ::close(fd);
    if (received != payload.size() || (decode && characters != payload.size()))
        return -1;
    return megabytesPerSecond(received, elapsed);
}

// The game's path: a TServerSocket on an ephemeral port whose OnClientRead does what the network
// window's does, in the event loop; withList false stops after receiveText.
double gamePath(const QByteArray& payload, bool withList, int* pieces)
{
    TServerSocket server;
    TListBox chat;
    // The list's capacity, in lines and in characters, would end long payloads; the cost per
    // line is what is measured here.
    chat.setCapacity(INT_MAX);
    chat.setCharacterCapacity(std::numeric_limits<qsizetype>::max());
    QEventLoop loop;
    qint64 received = 0;
    int reads = 0;
    server.OnClientRead = [&](QObject*, TCustomWinSocket* Socket) {
        const QString R = Socket->receiveText();
        if (withList)
            chat.addLine(Socket->remoteAddress() + QStringLiteral(": ") + R);
        received += R.size();
        ++reads;
        if (received >= payload.size())
            loop.quit();
    };
    server.setPort(0);
    server.setActive(true);

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(kDeadlineMs);

    Peer peer(server.localPort(), payload);
    QTimer accepted;
    QObject::connect(&accepted, &QTimer::timeout, &loop, [&] {
        if (server.activeConnections() == 1)
            loop.quit();
    });
    accepted.start(1);
    loop.exec();
    accepted.stop();
    if (server.activeConnections() != 1) {
        std::fprintf(stderr, "game path: no connection\n");
        return -1;
    }

    QElapsedTimer clock;
    clock.start();
    peer.go();
    loop.exec();
    const qint64 elapsed = clock.nsecsElapsed();
    if (pieces)
        *pieces = reads;
    if (received != payload.size() || (withList && chat.count() != reads)) {
        std::fprintf(stderr, "game path: %lld of %lld bytes\n", received, qint64(payload.size()));
        return -1;
    }
    return megabytesPerSecond(received, elapsed);
}

} // namespace

int main(int argc, char* argv[])
{
    runWithoutDisplay();
    QApplication application(argc, argv);

    const int mebibytes = setting("TRALIKON_BENCH_MIB", 8);
    const int repetitions = setting("TRALIKON_BENCH_REPS", 3);

    // Chat text with Polish letters, as its Windows-1250 bytes; no zero byte, no undefined one,
    // so every byte is one character of the list.
    const QByteArray sentence = ToWindows1250(QStringLiteral("Zażółć gęślą jaźń, gramy dalej? "));
    QByteArray payload;
    payload.reserve(qsizetype(mebibytes) * 1024 * 1024 + sentence.size());
    while (payload.size() < qsizetype(mebibytes) * 1024 * 1024)
        payload += sentence;
    payload.truncate(qsizetype(mebibytes) * 1024 * 1024);

    struct Row {
        const char* name;
        std::function<double()> run;
        std::vector<double> rates;
    };
    int pieces = 0;
    std::vector<Row> rows{
        {"recv loop (baseline)", [&] { return plainRecv(payload, false); }, {}},
        {"recv + decode", [&] { return plainRecv(payload, true); }, {}},
        {"socket layer, no list", [&] { return gamePath(payload, false, nullptr); }, {}},
        {"game's receive path", [&] { return gamePath(payload, true, &pieces); }, {}},
    };
    for (int i = 0; i < repetitions; ++i) {
        for (Row& row : rows) {
            const double rate = row.run();
            if (rate < 0)
                return 1;
            row.rates.push_back(rate);
        }
    }

    std::printf(
        "chat receive: %d MiB in %lld-byte writes from a peer thread, loopback, median of %d\n",
        mebibytes, qint64(kWriteBytes), repetitions);
    for (const Row& row : rows)
        std::printf("  %-24s %9.1f MB/s\n", row.name, median(row.rates));
    std::printf(
        "  (the game's path took the payload in %d pieces, %.1f KiB each, in its last run)\n",
        pieces, pieces ? payload.size() / 1024.0 / pieces : 0.0);
    const double game = median(rows[3].rates);
    std::printf(
        "ratio ours/baseline: %.3f   ours/recv+decode: %.3f   layer without list/baseline: %.3f\n",
        game / median(rows[0].rates), game / median(rows[1].rates),
        median(rows[2].rates) / median(rows[0].rates));
    return 0;
}
