// SPDX-License-Identifier: MIT
// Throughput of the chat's receive path in the process: the network window as start-up makes it,
// its listener on port 4444 and its read handler putting each piece into the chat list under its
// ceiling, against the same job on stock Qt measured in the same run on the same bytes from the
// same kind of peer (StockChat.h: QTcpServer, QStringDecoder, QListWidget, the same ceiling). A
// plain POSIX recv loop that keeps nothing is the limit, shown beside it. The window takes its
// fixed port, so it runs in a network namespace of its own (tests/support/in-own-network).
// Prints the median MB/s and CPU of each, and the ratios of the bytes each takes per second of
// the GUI thread's CPU, which a busy machine stretches less than the wall clock; asserts nothing
// about time.
//
//   TRALIKON_BENCH_MIB   payload per run in MiB (default 8)
//   TRALIKON_BENCH_REPS  runs of each kind, interleaved (default 3)
#include "BenchPeer.h"
#include "BenchSupport.h"
#include "StockChat.h"

#include "Unit3.h"

#include "Application.h"
#include "ListBox.h"
#include "Sockets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QStringDecoder>
#include <QTimer>

#include <poll.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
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

// The text the list keeps is the newest of the payload, whole: its lines less their address
// prefixes are the payload's tail. `line(i)` gives the i-th of `count` lines.
bool keepsNewest(int count, const std::function<QString(int)>& line, const QString& payload)
{
    const QString prefix = QStringLiteral("127.0.0.1: ");
    QString kept;
    for (int i = 0; i < count; ++i) {
        const QString text = line(i);
        if (!text.startsWith(prefix))
            return false;
        kept += QStringView(text).sliced(prefix.size());
    }
    return !kept.isEmpty() && payload.endsWith(kept);
}

// The network window, fresh for each run, fed on port 4444; the run ends when the peer's
// connection has closed after its last byte. *pieces is the number of lines it kept.
double windowPath(TApplication& application, const QByteArray& payload, const QString& text,
                  int* pieces, double* cpuMs, long* pageFaults)
{
    application.CreateForm(Form3);
    auto* chat = Form3->findChild<TListBox*>(QStringLiteral("ListBox1"));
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
            *pieces = chat->count();
            const auto line = [chat](int i) { return chat->line(i); };
            if (keepsNewest(chat->count(), line, text))
                rate = megabytesPerSecond(payload.size(), elapsed);
            else
                std::fprintf(stderr, "window: the list does not end with the payload\n");
        } else {
            std::fprintf(stderr, "window: no connection\n");
        }
    }
    application.destroyForms();
    Form3 = nullptr;
    return rate;
}

// The same job on stock Qt, fresh for each run, on a port of its own; the run ends the same way.
double stockPath(const QByteArray& payload, const QString& text, int* pieces, double* cpuMs)
{
    QListWidget list;
    StockChat chat(&list);
    const quint16 port = chat.listen(0);
    if (port == 0) {
        std::fprintf(stderr, "stock: cannot listen\n");
        return -1;
    }
    BenchPeer peer(port, payload);
    runUntil([&] { return chat.connections() == 1; });
    if (chat.connections() != 1) {
        std::fprintf(stderr, "stock: no connection\n");
        return -1;
    }
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuMs();
    peer.go();
    runUntil([&] { return chat.connections() == 0; });
    const qint64 elapsed = clock.nsecsElapsed();
    *cpuMs = threadCpuMs() - cpuBefore;
    *pieces = list.count();
    const auto line = [&list](int i) { return list.item(i)->text(); };
    if (!keepsNewest(list.count(), line, text)) {
        std::fprintf(stderr, "stock: the list does not end with the payload\n");
        return -1;
    }
    return megabytesPerSecond(payload.size(), elapsed);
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
    QStringDecoder windows1250("windows-1250");
    const QString text = windows1250.decode(payload);
    if (!windows1250.isValid() || windows1250.hasError()) {
        std::fprintf(stderr, "Qt has no Windows-1250 decoder here\n");
        return 1;
    }

    std::vector<double> limit, stock, window;
    std::vector<double> limitCpu(repetitions), stockCpu(repetitions), windowCpu(repetitions);
    int stockPieces = 0;
    int windowPieces = 0;
    long pageFaults = 0;
    try {
        for (int i = 0; i < repetitions; ++i) {
            limit.push_back(plainRecv(payload, &limitCpu[i]));
            stock.push_back(stockPath(payload, text, &stockPieces, &stockCpu[i]));
            window.push_back(
                windowPath(application, payload, text, &windowPieces, &windowCpu[i], &pageFaults));
            if (limit.back() < 0 || stock.back() < 0 || window.back() < 0)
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
    std::printf("  %-38s %9.1f MB/s %7.1f ms CPU\n", "recv loop keeping nothing (limit)",
                median(limit), median(limitCpu));
    std::printf("  %-38s %9.1f MB/s %7.1f ms CPU  (%d lines kept in its last run)\n",
                "stock Qt, the same job (baseline)", median(stock), median(stockCpu), stockPieces);
    std::printf("  %-38s %9.1f MB/s %7.1f ms CPU  (%d lines kept, %ld page faults, in its last "
                "run)\n",
                "network window's receive path", median(window), median(windowCpu), windowPieces,
                pageFaults);
    // Bytes per CPU second: the same payload each time, so the ratio of the CPU times.
    const double ours = median(windowCpu);
    char figures[64];
    std::snprintf(figures, sizeof figures, "mb-s=%.1f recv-loop=%.3f", median(window),
                  median(limitCpu) / ours);
    printFigure("chat-throughput-inprocess", median(stockCpu) / ours, ">=1",
                "stock Qt: QTcpServer, QStringDecoder, QListWidget, the same ceiling", figures);
    return 0;
}
