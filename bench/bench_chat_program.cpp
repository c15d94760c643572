// SPDX-License-Identifier: MIT
// Chat throughput through the real program: the built game, started offscreen, its listener on
// port 4444 fed by one peer that sends the payload and closes; the game has taken every byte
// when it closes its side. Against the same job on stock Qt in a program of its own
// (bench_stock_game: the same windows on stock widgets, a QTcpServer on port 4444, the text into
// a QListWidget under the same ceiling), fed the same way in the same run; a plain C recv sink
// that keeps nothing is the limit, shown beside it. Both take the fixed port, so the bench runs
// in a network namespace of its own (tests/support/in-own-network). Each program starts afresh
// for each run. Prints MB/s and CPU time of each, and the ratios of the bytes each takes per
// second of its own CPU, which a busy machine stretches less than the wall clock; asserts
// nothing.
//
//   TRALIKON_BENCH_MIB   payload per run in MiB (default 8)
//   TRALIKON_BENCH_REPS  runs of each kind, interleaved (default 3)
#include "BenchPeer.h"
#include "BenchSupport.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr int kStartDeadlineMs = 20000;

// CPU of a whole process so far, from the kernel's own accounting to the nanosecond.
double cpuMs(pid_t pid)
{
    clockid_t clock;
    timespec used{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &used) != 0)
        return 0;
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

// The sink: accepts one connection at a time and reads it to its end into one buffer.
[[noreturn]] void sink(int listener)
{
    static char buffer[64 * 1024];
    for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
        ::close(fd);
    }
}

pid_t start(const char* program)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::execl(program, program, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

struct Run {
    double megabytesPerSecond = -1;
    double cpuMs = 0;
};

// Sends the payload to the port, closes our side, and waits until the far end closes its own:
// by then it has read every byte.
Run feed(quint16 port, pid_t reader, const QByteArray& payload)
{
    Run run;
    int fd = -1;
    for (QElapsedTimer waited; fd < 0;) {
        if (!waited.isValid())
            waited.start();
        fd = blockingConnectToLoopback(port);
        if (fd < 0 && waited.elapsed() > kStartDeadlineMs) {
            std::perror("connect");
            return run;
        }
        if (fd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double cpuBefore = cpuMs(reader);
    QElapsedTimer clock;
    clock.start();
    const bool sent = sendInPieces(fd, payload, BenchPeer::kWriteBytes);
    ::shutdown(fd, SHUT_WR);
    char byte;
    const bool closed = sent && ::recv(fd, &byte, 1, 0) == 0;
    const qint64 elapsed = clock.nsecsElapsed();
    ::close(fd);
    if (!closed) {
        std::fprintf(stderr, "port %u: the payload did not go through\n", unsigned(port));
        return run;
    }
    run.cpuMs = cpuMs(reader) - cpuBefore;
    run.megabytesPerSecond = payload.size() / 1e6 / (elapsed / 1e9);
    return run;
}

} // namespace

int main()
{
    const int mebibytes = setting("TRALIKON_BENCH_MIB", 8);
    const int repetitions = setting("TRALIKON_BENCH_REPS", 3);
    const QByteArray payload = chatPayload(qsizetype(mebibytes) * 1024 * 1024);

    quint16 sinkPort = 0;
    const int listener = listenOnLoopback(&sinkPort);
    if (listener < 0) {
        std::perror("sink: listen");
        return 1;
    }
    ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) & ~O_NONBLOCK);
    const pid_t sinkPid = ::fork();
    if (sinkPid == 0)
        sink(listener);
    ::close(listener);

    // Each program starts afresh and listens on port 4444 in turn; the sink runs throughout.
    const auto through = [&payload](const char* program) {
        const pid_t pid = start(program);
        const Run run = feed(4444, pid, payload);
        stop(pid);
        return run;
    };
    std::vector<double> sinkRates, sinkCpu, stockRates, stockCpu, gameRates, gameCpu;
    for (int i = 0; i < repetitions; ++i) {
        const Run limit = feed(sinkPort, sinkPid, payload);
        const Run stock = through(TRALIKON_STOCK_PROGRAM);
        const Run ours = through(TRALIKON_PROGRAM);
        if (limit.megabytesPerSecond < 0 || stock.megabytesPerSecond < 0 ||
            ours.megabytesPerSecond < 0) {
            stop(sinkPid);
            std::fprintf(stderr, "(port 4444 taken? run it in a network of its own: "
                                 "tests/support/in-own-network)\n");
            return 1;
        }
        sinkRates.push_back(limit.megabytesPerSecond);
        sinkCpu.push_back(limit.cpuMs);
        stockRates.push_back(stock.megabytesPerSecond);
        stockCpu.push_back(stock.cpuMs);
        gameRates.push_back(ours.megabytesPerSecond);
        gameCpu.push_back(ours.cpuMs);
    }
    stop(sinkPid);

    std::printf("chat through the program: %d MiB from one peer in %lld-byte writes, loopback, "
                "median of %d\n",
                mebibytes, qint64(BenchPeer::kWriteBytes), repetitions);
    std::printf("  %-36s %9.1f MB/s %8.1f ms CPU\n", "C recv sink keeping nothing (limit)",
                median(sinkRates), median(sinkCpu));
    std::printf("  %-36s %9.1f MB/s %8.1f ms CPU\n", "stock Qt, the same job (baseline)",
                median(stockRates), median(stockCpu));
    std::printf("  %-36s %9.1f MB/s %8.1f ms CPU\n", "tralikon", median(gameRates),
                median(gameCpu));
    // Bytes per CPU second: the same payload each time, so the ratio of the CPU times.
    const double ours = median(gameCpu);
    char figures[64];
    std::snprintf(figures, sizeof figures, "mb-s=%.1f recv-sink=%.3f", median(gameRates),
                  median(sinkCpu) / ours);
    printFigure("chat-throughput-program", median(stockCpu) / ours, ">=1",
                "stock Qt program: QTcpServer, QStringDecoder, QListWidget, the same ceiling",
                figures);
    return 0;
}
