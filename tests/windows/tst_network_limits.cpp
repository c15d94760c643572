// SPDX-License-Identifier: MIT
// The windows as start-up leaves them, in a process allowed only 512 descriptors, against more
// peers than that: the listener keeps what its cap allows, closes the rest at once, and the game
// still opens its windows and plays, picture and all. The peers live in a process of their own,
// forked before anything else starts, so that they take none of the game's descriptors. The
// test takes the network window's fixed port, so it runs in a network namespace of its own.
#include "Loopback.h"
#include "StartUpWindows.h"

#include "Image.h"
#include "Label.h"
#include "ListBox.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>
#include <sys/wait.h>

#include <vector>

namespace {

constexpr rlim_t kLimit = 512;
// The listener leaves a quarter of the descriptors to the toolkit and the game.
constexpr int kHeld = int(kLimit - kLimit / 4);
// Enough more that, all accepted, they would fill the table.
constexpr int kShed = 200;
constexpr int kConnectBatch = 5;
constexpr int kDeadlineMs = 30000;

// What the process that holds the peers is asked to do; it answers each order with one number.
enum class Order : int { Connect, CountClosed, SendOnAnOpenOne, Quit };
struct Request {
    Order order;
    int count;
};

bool seesClose(int fd)
{
    char byte;
    const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

// The peers' process: connects peers to the fixed port one after the other, and reports on them.
[[noreturn]] void holdPeers(int control)
{
    std::vector<int> peers;
    Request request{};
    while (::read(control, &request, sizeof request) == sizeof request) {
        int answer = 0;
        switch (request.order) {
        case Order::Connect:
            for (int i = 0; i < request.count; ++i) {
                const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                const sockaddr_in address = loopback(4444);
                int error = 0;
                socklen_t length = sizeof error;
                pollfd entry{fd, POLLOUT, 0};
                if ((::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) <
                         0 &&
                     errno != EINPROGRESS) ||
                    ::poll(&entry, 1, kDeadlineMs) != 1 ||
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0) {
                    ::close(fd);
                    break;
                }
                peers.push_back(fd);
                ++answer;
            }
            break;
        case Order::CountClosed:
            for (int fd : peers)
                answer += seesClose(fd);
            break;
        case Order::SendOnAnOpenOne:
            for (int fd : peers)
                if (!seesClose(fd)) {
                    answer = ::send(fd, "abc", 3, MSG_NOSIGNAL) == 3;
                    break;
                }
            break;
        case Order::Quit:
            ::_exit(0);
        }
        if (::write(control, &answer, sizeof answer) != sizeof answer)
            break;
    }
    ::_exit(0);
}

int peerControl = -1;
pid_t peerHolder = -1;

// One order to the peers' process, with the loop turning until its answer comes; -1 on a hang.
int ask(Order order, int count = 0)
{
    const Request request{order, count};
    if (::write(peerControl, &request, sizeof request) != sizeof request)
        return -1;
    QDeadlineTimer deadline(kDeadlineMs);
    pollfd entry{peerControl, POLLIN, 0};
    while (::poll(&entry, 1, 1) == 0) {
        if (deadline.hasExpired())
            return -1;
        QCoreApplication::processEvents();
    }
    int answer = -1;
    if (::read(peerControl, &answer, sizeof answer) != sizeof answer)
        return -1;
    return answer;
}

template <class Done> bool turnUntil(Done done)
{
    QDeadlineTimer deadline(kDeadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
    return true;
}

} // namespace

class TestNetworkLimits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        if (limit.rlim_max != kLimit)
            QSKIP("the descriptor limit could not be lowered");
        if (peerHolder < 0)
            QSKIP("no process for the peers");
    }

    // Past the cap every peer is accepted and closed at once; those below it stay connected and
    // are heard. Meanwhile the game has all it needs: the window shows and paints (the paint
    // engine starts threads, each with a wake-up descriptor of its own) and a game reads its
    // picture. Guards against a listener that takes the last descriptors from the toolkit,
    // which aborts the process on its next thread.
    void peersPastTheCapAreShedAndTheGameGoesOn()
    {
        StartUpWindows w;
        TServerSocket* listener = Form3->ServerSocket1;
        QCOMPARE(listener->localPort(), quint16(4444));

        // A few at a time, each batch taken in (held or closed) before the next: the listener's
        // backlog is 5, and a peer whose connect is dropped tries again only a second later.
        for (int opened = 0; opened < kHeld + kShed;) {
            const int batch = qMin(kConnectBatch, kHeld + kShed - opened);
            QCOMPARE(ask(Order::Connect, batch), batch);
            opened += batch;
            QVERIFY(turnUntil(
                [&] { return listener->activeConnections() + ask(Order::CountClosed) == opened; }));
        }
        QCOMPARE(listener->activeConnections(), kHeld);
        QCOMPARE(ask(Order::CountClosed), kShed);

        findControl<QPushButton>(Form2, "Button1")->click(); // "SinglePlayer"
        QVERIFY(Form1->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY(!Form1->grab().isNull());

        w.control<QPushButton>("Button1")->click(); // "START"
        Form1->Timer1->tick();
        const Throw computer = GameWindows::nextComputerThrow();
        w.control<TSpeedButton>("SpeedButton1")->click();
        QCOMPARE(gamesPlayed, 1);
        QVERIFY(w.control<TImage>("Image1")->hasPicture());
        QCOMPARE(w.control<TLabel>("Label3")->text(),
                 QString::fromUtf8(OutcomeText(ResolveGame(Throw::Rock, computer)).data()));
        // The match of one game ends with its question, and nothing failed on the way.
        QCOMPARE(w.boxes.shown.size(), 1);
        QCOMPARE(w.boxes.shown[0].flags, MB_YESNO | MB_ICONQUESTION);

        QCOMPARE(ask(Order::SendOnAnOpenOne), 1);
        TListBox* chat = w.networkControl<TListBox>("ListBox1");
        QVERIFY(turnUntil([chat] { return chat->count() == 1; }));
        QCOMPARE(chat->line(0), QStringLiteral("127.0.0.1: abc"));
        QCOMPARE(listener->activeConnections(), kHeld);
        QCOMPARE(ask(Order::CountClosed), kShed);
    }
};

// The peers' process is forked before the toolkit starts any thread, and the limit is lowered
// (the hard one too, which the layer would otherwise raise the soft one to) only after it.
int main(int argc, char* argv[])
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
        peerHolder = ::fork();
        if (peerHolder == 0) {
            ::close(ends[0]);
            holdPeers(ends[1]);
        }
        ::close(ends[1]);
        peerControl = ends[0];
    }
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max >= kLimit) {
        limit.rlim_cur = limit.rlim_max = kLimit;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }

    int result;
    {
        QApplication application(argc, argv);
        TestNetworkLimits test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (peerHolder > 0) {
        const Request quit{Order::Quit, 0};
        (void)!::write(peerControl, &quit, sizeof quit);
        ::waitpid(peerHolder, nullptr, 0);
    }
    return result;
}

#include "tst_network_limits.moc"
