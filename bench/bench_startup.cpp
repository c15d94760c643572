// SPDX-License-Identifier: MIT
// Start-up of the real program to its start menu mapped, against the same start-up job on stock
// Qt (bench_stock_game: the same three windows from their own form descriptions on stock
// widgets, two of them hidden, a QTcpServer on port 4444), started in turn in the same X server.
// The start menu alone on stock widgets, with no hidden windows and no listener, is the limit,
// shown beside it. For each start it takes the time from the spawn to the window's MapNotify,
// the CPU the process has used by then (all its threads) and its resident memory; prints the
// medians and their ratios; asserts nothing about time.
// Needs an X server and a free port 4444 (the game listens from start-up), for example:
//   tests/support/in-own-network xvfb-run -a build/default/bench/bench_startup [game]
// The optional argument starts another build of the game in its place, to compare two builds.
//
//   TRALIKON_BENCH_REPS  starts of each program (default 15)
#include "BenchSupport.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Start {
    double wallMs;
    double cpuMs;
    double rssKiB;
};

// CPU of the whole process so far, threads that have already ended included (a sum over the
// threads still listed in /proc would miss those), from the kernel's own accounting.
double cpuMs(pid_t pid)
{
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return 0;
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
}

double rssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6);
    }
    return 0;
}

class Display {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool open() const { return !xcb_connection_has_error(m_connection); }

    // Top-level windows report their mapping to the root from here on.
    void watchTopLevels()
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    // Waits for a top-level window to be mapped; false if the child ends first or on a hang.
    bool waitForMap(pid_t child)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped =
                    (event->response_type & ~0x80) == XCB_MAP_NOTIFY &&
                    !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                std::free(event);
                if (mapped)
                    return true;
            }
            if (waitpid(child, nullptr, WNOHANG) == child)
                return false;
            pollfd ready{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&ready, 1, 100);
        }
        return false;
    }

    // Forgets what earlier starts left in the queue.
    void drain()
    {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

private:
    xcb_connection_t* m_connection;
};

std::optional<Start> startOnce(Display& display, const char* program)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            environment.emplace_back(*variable);
    }
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};

    display.drain();
    const auto spawned = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv, envp.data()) != 0)
        return std::nullopt;
    const bool mapped = display.waitForMap(child);
    const auto at = std::chrono::steady_clock::now();
    Start start{std::chrono::duration<double, std::milli>(at - spawned).count(), cpuMs(child),
                rssKiB(child)};
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!mapped)
        return std::nullopt;
    return start;
}

} // namespace

int main(int argc, char* argv[])
{
    const int repetitions = setting("TRALIKON_BENCH_REPS", 15);
    Display display;
    if (!display.open()) {
        std::fprintf(stderr, "no X server: run under xvfb-run\n");
        return 1;
    }
    display.watchTopLevels();

    enum { kMenu, kStock, kGame, kPrograms };
    std::vector<double> wall[kPrograms], cpu[kPrograms], rss[kPrograms];
    const char* programs[kPrograms] = {TRALIKON_STARTUP_MENU, TRALIKON_STOCK_GAME,
                                       argc > 1 ? argv[1] : TRALIKON_GAME};
    // One start of each first, so that none pays for a cold disk cache.
    for (const char* program : programs)
        startOnce(display, program);
    for (int r = 0; r < repetitions; ++r) {
        for (int i = 0; i < kPrograms; ++i) {
            // Rotate which goes first, so that none always follows the same one.
            const int which = (r + i) % kPrograms;
            const std::optional<Start> start = startOnce(display, programs[which]);
            if (!start) {
                std::fprintf(stderr, "%s did not map a window (is port 4444 taken?)\n",
                             programs[which]);
                return 1;
            }
            wall[which].push_back(start->wallMs);
            cpu[which].push_back(start->cpuMs);
            rss[which].push_back(start->rssKiB);
        }
    }

    double w[kPrograms], c[kPrograms], m[kPrograms];
    for (int i = 0; i < kPrograms; ++i) {
        w[i] = median(wall[i]);
        c[i] = median(cpu[i]);
        m[i] = median(rss[i]);
    }
    const char* names[kPrograms] = {"the start menu alone, stock (limit)",
                                    "the same job on stock Qt (baseline)", "the game"};
    std::printf("start-up to the start menu mapped, median of %d starts each\n", repetitions);
    for (int i = 0; i < kPrograms; ++i)
        std::printf("  %-38s %8.1f ms wall %8.1f ms CPU %8.0f KiB RSS\n", names[i], w[i], c[i],
                    m[i]);
    std::printf("  the game against the baseline: CPU %.3f\n", c[kGame] / c[kStock]);
    std::printf("  the game against the start menu alone: wall %.3f, CPU %.3f, RSS %.3f\n",
                w[kGame] / w[kMenu], c[kGame] / c[kMenu], m[kGame] / m[kMenu]);
    const char* baseline = "stock Qt: the same three windows on stock widgets, a QTcpServer";
    char figures[64];
    // A start that maps its window within a second leaves the player's flow unbroken, the
    // classic limit of a wait that is felt; within 1.2 times of stock Qt, no layer of ours
    // is felt against it.
    std::snprintf(figures, sizeof figures, "ms=%.1f menu-alone=%.3f", w[kGame],
                  w[kGame] / w[kMenu]);
    printFigure("startup-to-start-menu-mapped", w[kGame] / w[kStock], "<=1.2,ms<=1000", baseline,
                figures);
    std::snprintf(figures, sizeof figures, "KiB=%.0f menu-alone=%.3f", m[kGame],
                  m[kGame] / m[kMenu]);
    printFigure("startup-rss", m[kGame] / m[kStock], "<=1.1", baseline, figures);
    return 0;
}
