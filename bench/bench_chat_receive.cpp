// SPDX-License-Identifier: MIT
// Throughput of the chat's receive path in the process: the network window as start-up makes it,
// its listener on port 4444 and its read handler putting each piece into the chat list, against
// a plain POSIX recv loop measured in the same run on the same bytes from the same kind of peer.
// It takes the window's fixed port, so it runs in a network namespace of its own
// (tests/support/in-own-network). Prints the median MB/s of each and their ratio; asserts
// nothing about time.
//
//   TRALIKON_BENCH_MIB   payload per run in MiB (default 8)
//   TRALIKON_BENCH_REPS  runs of each kind, interleaved (default 3)
#include "BenchPeer.h"
#include "BenchSupport.h"

#include "Unit3.h"

#include "Application.h"
#include "ListBox.h"
#include "Sockets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <poll.h>
#include <sys/resource.h>

#include <climits>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr int kDeadlineMs = 60000;

double megabytesPerSecond(qint64 bytes, qint64 nanoseconds)
{
    return bytes / 1e6 / (nanoseconds / 1e9);
}

// Page faults the calling thread has taken: the chat list's storage is memory never touched
// before, and on a virtual machine a first touch of a page can cost more than writing it.
long threadPageFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A plain listener on an ephemeral loopback port, a blocking accept and a recv loop into one
// buffer; a negative result when the bytes did not all arrive.
double plainRecv(const QByteArray& payload, double* cpuMs)
{
    quint16 port = 0;
    const int listener = listenOnLoopback(&port);
    if (listener < 0) {
        std::perror("baseline: listen");
        return -1;
    }
    BenchPeer peer(port, payload);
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
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuMs();
    peer.go();
    while (received < payload.size()) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received += n;
    }
    const qint64 elapsed = clock.nsecsElapsed();
    *cpuMs = threadCpuMs() - cpuBefore;
    ::close(fd);
    if (received != payload.size())
        return -1;
    return megabytesPerSecond(received, elapsed);
}

// Runs the loop until `done`, checking every millisecond, or until the deadline.
template <class Done> void runUntil(Done done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(kDeadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// The network window, fresh for each run, fed on port 4444; the run ends when the peer's
// connection has closed after its last byte. *pieces is the number of lines it took.
double windowPath(TApplication& application, const QByteArray& payload, int* pieces, double* cpuMs,
                  long* pageFaults)
{
    application.CreateForm(Form3);
    auto* chat = Form3->findChild<TListBox*>(QStringLiteral("ListBox1"));
    // The list's capacity, in lines and in characters, would end long payloads; the cost per
    // line is what is measured here.
    chat->setCapacity(INT_MAX);
    chat->setCharacterCapacity(std::numeric_limits<qsizetype>::max());
    TServerSocket* listener = Form3->ServerSocket1;

    double rate = -1;
    {
        BenchPeer peer(4444, payload);
        runUntil([&] { return listener->activeConnections() == 1; });
        if (listener->activeConnections() == 1) {
            QElapsedTimer clock;
            clock.start();
            const double cpuBefore = threadCpuMs();
            const long faultsBefore = threadPageFaults();
            peer.go();
            runUntil([&] { return listener->activeConnections() == 0; });
            const qint64 elapsed = clock.nsecsElapsed();
            *cpuMs = threadCpuMs() - cpuBefore;
            *pageFaults = threadPageFaults() - faultsBefore;
            const QString prefix = QStringLiteral("127.0.0.1: ");
            qint64 received = 0;
            for (int i = 0; i < chat->count(); ++i)
                received += chat->line(i).size() - prefix.size();
            *pieces = chat->count();
            if (received == payload.size())
                rate = megabytesPerSecond(received, elapsed);
            else
                std::fprintf(stderr, "window: %lld of %lld bytes\n", received,
                             qint64(payload.size()));
        } else {
            std::fprintf(stderr, "window: no connection\n");
        }
    }
    application.destroyForms();
    Form3 = nullptr;
    return rate;
}

} // namespace

int main(int argc, char* argv[])
{
    runWithoutDisplay();
    QApplication toolkit(argc, argv);
    TApplication application;

    const int mebibytes = setting("TRALIKON_BENCH_MIB", 8);
    const int repetitions = setting("TRALIKON_BENCH_REPS", 3);
    const QByteArray payload = chatPayload(qsizetype(mebibytes) * 1024 * 1024);

    std::vector<double> baseline;
    std::vector<double> window;
    std::vector<double> baselineCpu(repetitions);
    std::vector<double> windowCpu(repetitions);
    int pieces = 0;
    long pageFaults = 0;
    try {
        for (int i = 0; i < repetitions; ++i) {
            baseline.push_back(plainRecv(payload, &baselineCpu[i]));
            window.push_back(windowPath(application, payload, &pieces, &windowCpu[i], &pageFaults));
            if (baseline.back() < 0 || window.back() < 0)
                return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "%s (port 4444 taken? run it in a network of its own: "
                     "tests/support/in-own-network)\n",
                     e.what());
        return 1;
    }

    std::printf("chat receive: %d MiB in %lld-byte writes from a peer thread, loopback, "
                "median of %d\n",
                mebibytes, qint64(BenchPeer::kWriteBytes), repetitions);
    std::printf("  %-34s %9.1f MB/s %7.1f ms CPU\n", "recv loop (baseline)", median(baseline),
                median(baselineCpu));
    std::printf("  %-34s %9.1f MB/s %7.1f ms CPU  (%d pieces, %.1f KiB each, %ld page faults, "
                "in its last run)\n",
                "network window's receive path", median(window), median(windowCpu), pieces,
                pieces ? payload.size() / 1024.0 / pieces : 0.0, pageFaults);
    printFigure("chat-throughput-inprocess", median(window) / median(baseline), ">=0.25",
                "plain recv loop");
    return 0;
}
