// SPDX-License-Identifier: MIT
// How late a 10 ms timer of the GUI thread fires while one peer floods the listener with a fixed
// amount of text as fast as loopback takes it, the chat list keeping every piece as the network
// window does, against the same timer with no traffic in the same run. Each read is bounded, so
// the loop should turn within a few milliseconds however much arrives. Prints the worst lateness
// of each (median over the runs) and their ratio, and, to split the cost, the flood's figure
// with the socket layer alone (no list); asserts nothing about time.
//
//   TRALIKON_BENCH_MIB   flood per run in MiB (default 100)
//   TRALIKON_BENCH_REPS  runs of each kind, alternating (default 3)
#include "BenchSupport.h"
#include "Loopback.h"

#include "ListBox.h"
#include "Sockets.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <climits>
#include <cstdio>
#include <limits>
#include <thread>

namespace {

constexpr int kIntervalMs = 10;
constexpr int kQuietTicks = 100;
constexpr qsizetype kWriteBytes = 64 * 1024;
constexpr int kDeadlineMs = 120000;

// The worst lateness of the 10 ms timer, in ms, while `busy` holds (at least one tick).
template <class Busy> double worstLateness(Busy busy)
{
    QElapsedTimer sinceTick;
    qint64 worstNs = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kIntervalMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        worstNs = qMax(worstNs, sinceTick.nsecsElapsed() - kIntervalMs * 1000000LL);
        sinceTick.restart();
        ++ticks;
    });
    const QDeadlineTimer deadline(kDeadlineMs);
    sinceTick.start();
    ticker.start();
    while ((busy(ticks) || ticks == 0) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return deadline.hasExpired() ? -1 : worstNs / 1e6;
}

double quietRun()
{
    return worstLateness([](int ticks) { return ticks < kQuietTicks; });
}

double floodRun(TServerSocket& server, const QByteArray& payload, bool withList)
{
    TListBox chat;
    chat.setCapacity(INT_MAX);
    chat.setCharacterCapacity(std::numeric_limits<qsizetype>::max());
    qint64 received = 0;
    server.OnClientRead = [&](QObject*, TCustomWinSocket* Socket) {
        const QString R = Socket->receiveText();
        if (withList)
            chat.addLine({Socket->remoteAddress(), u": ", R}); // as the network window does
        received += R.size();
    };
    Fd peer(blockingConnectToLoopback(server.localPort()));
    if (peer.fd < 0)
        return -1;
    std::thread flood([&] {
        for (qsizetype sent = 0; sent < payload.size();) {
            const ssize_t n =
                ::send(peer.fd, payload.constData() + sent,
                       size_t(std::min(kWriteBytes, payload.size() - sent)), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    });
    const double worst = worstLateness([&](int) { return received < payload.size(); });
    flood.join();
    server.OnClientRead = nullptr;
    return received == payload.size() ? worst : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    runWithoutDisplay();
    QApplication application(argc, argv);
    const int mebibytes = setting("TRALIKON_BENCH_MIB", 100);
    const int repetitions = setting("TRALIKON_BENCH_REPS", 3);

    // Windows-1250 text, one character per byte, as chat lines carry it.
    QByteArray payload(qsizetype(mebibytes) * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char('a' + i % 26);

    TServerSocket server;
    server.setActive(true);

    std::vector<double> quiet;
    std::vector<double> flooded;
    std::vector<double> layerOnly;
    for (int i = 0; i < repetitions; ++i) {
        const double without = quietRun();
        const double with = floodRun(server, payload, true);
        const double noList = floodRun(server, payload, false);
        if (without < 0 || with < 0 || noList < 0) {
            std::fprintf(stderr, "a run failed or did not finish\n");
            return 1;
        }
        quiet.push_back(without);
        flooded.push_back(with);
        layerOnly.push_back(noList);
    }
    const double baseline = median(quiet);
    const double measured = median(flooded);
    std::printf("worst lateness of a 10 ms timer: %.2f ms during a %d MiB flood (target <= 16 ms), "
                "%.2f ms with no traffic (medians of %d)\n",
                measured, mebibytes, baseline, repetitions);
    std::printf("the same flood read by the socket layer alone, no chat list: %.2f ms\n",
                median(layerOnly));
    // Within one 60 Hz frame (16.7 ms) a late answer is never seen: a click or a key during a
    // flood is answered in the same frame as without it.
    std::printf("BENCH timer-lateness-flood ratio=%.2f target=flood-ms<=16 "
                "baseline=\"same timer, no traffic\" flood-ms=%.2f quiet-ms=%.2f\n",
                measured / qMax(baseline, 0.01), measured, baseline);
    return 0;
}
