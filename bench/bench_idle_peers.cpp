// SPDX-License-Identifier: MIT
// What idle connections cost the listener: the same traffic (10 senders, 64 B every 2 ms each,
// a fixed number of messages) with 1,000 idle peers held open and without them, as CPU time of
// the GUI thread, where the listener and its chat list live (the peers run on threads of their
// own). A loop that costs by activity gives a ratio near 1; one that polls every connection on
// every turn grows with the peers. Runs of both kinds alternate; prints the median of each and
// the ratio; asserts nothing about time.
//
//   TRALIKON_BENCH_MESSAGES  messages per sender per run (default 500, one second of traffic)
//   TRALIKON_BENCH_IDLE      idle peers (default 1000)
//   TRALIKON_BENCH_REPS      runs of each kind (default 3)
#include "BenchSupport.h"
#include "Loopback.h"

#include "ListBox.h"
#include "Sockets.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <climits>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr int kSenders = 10;
constexpr qsizetype kMessageBytes = 64;
constexpr std::chrono::milliseconds kPeriod{2};
// The listener's backlog is 5: peers connect a few at a time with the loop accepting between.
constexpr int kConnectBatch = 5;
constexpr int kDeadlineMs = 60000;

template <class Done> bool turnUntil(Done done)
{
    const QDeadlineTimer deadline(kDeadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Opens `count` more peers to the listener, each accepted before this returns.
bool openPeers(TServerSocket& server, std::vector<Fd>& peers, int count)
{
    const int target = server.activeConnections() + count;
    while (server.activeConnections() < target) {
        const int batch = std::min(kConnectBatch, target - server.activeConnections());
        const int expected = server.activeConnections() + batch;
        for (int i = 0; i < batch; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const sockaddr_in address = loopback(server.localPort());
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 &&
                errno != EINPROGRESS) {
                std::perror("connect");
                ::close(fd);
                return false;
            }
            peers.emplace_back(fd);
        }
        if (!turnUntil([&] { return server.activeConnections() == expected; }))
            return false;
    }
    return true;
}

// The GUI thread's CPU time for one run of the traffic; -1 on failure.
double run(TServerSocket& server, int idle, int messages)
{
    std::vector<Fd> idlePeers;
    if (!openPeers(server, idlePeers, idle))
        return -1;
    std::vector<Fd> senders;
    if (!openPeers(server, senders, kSenders))
        return -1;

    TListBox chat;
    chat.setCapacity(INT_MAX);
    chat.setCharacterCapacity(std::numeric_limits<qsizetype>::max());
    qint64 received = 0;
    server.OnClientRead = [&](QObject*, TCustomWinSocket* Socket) {
        const QString R = Socket->receiveText();
        chat.addLine(Socket->remoteAddress() + QStringLiteral(": ") + R);
        received += R.size();
    };
    const qint64 total = qint64(kSenders) * messages * kMessageBytes;

    const double before = threadCpuMs();
    std::thread traffic([&] {
        const QByteArray message(kMessageBytes, 'x');
        // Each sender on its own beat, spread over the period, as independent peers would be:
        // the loop wakes for each message rather than once for all ten.
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < messages; ++i) {
            for (const Fd& sender : senders) {
                sendAll(sender.fd, message);
                next += kPeriod / kSenders;
                std::this_thread::sleep_until(next);
            }
        }
    });
    const bool done = turnUntil([&] { return received >= total; });
    const double cpu = threadCpuMs() - before;
    traffic.join();
    server.OnClientRead = nullptr;

    // The peers leave, and the listener lets their connections go, before the next run.
    senders.clear();
    idlePeers.clear();
    if (!done || !turnUntil([&] { return server.activeConnections() == 0; }))
        return -1;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return cpu;
}

} // namespace

int main(int argc, char* argv[])
{
    runWithoutDisplay();
    QApplication application(argc, argv);
    const int messages = setting("TRALIKON_BENCH_MESSAGES", 500);
    const int idle = setting("TRALIKON_BENCH_IDLE", 1000);
    const int repetitions = setting("TRALIKON_BENCH_REPS", 3);

    TServerSocket server;
    server.setActive(true); // the layer raises the descriptor limit as it starts
    // Wakes the waiting loop now and then, so that a deadline is noticed even with no traffic.
    QTimer wake;
    wake.start(100);

    std::vector<double> quiet;
    std::vector<double> crowded;
    for (int i = 0; i < repetitions; ++i) {
        const double without = run(server, 0, messages);
        const double with = run(server, idle, messages);
        if (without < 0 || with < 0) {
            std::fprintf(stderr, "a run failed or did not finish\n");
            return 1;
        }
        quiet.push_back(without);
        crowded.push_back(with);
    }
    const double baseline = median(quiet);
    const double measured = median(crowded);
    std::printf("GUI thread CPU for %d senders x %d messages of %lld B: %.1f ms without idle "
                "peers, %.1f ms with %d idle peers (medians of %d)\n",
                kSenders, messages, qint64(kMessageBytes), baseline, measured, idle, repetitions);
    std::printf("BENCH cpu-idle-peers ratio=%.2f target=<=1.2 baseline=\"same traffic, no idle "
                "peers\"\n",
                measured / qMax(baseline, 0.001));
    return 0;
}
