// SPDX-License-Identifier: MIT
// A flood on loopback against the windows as start-up leaves them: a thousand peers held open,
// five thousand resets and one peer sending all the while, with a single-player game played in
// the middle of it, and not one box on the screen. It takes the network window's fixed port, so it
// runs in a network namespace of its own. Its work is bounded in count, never in time, so a busy
// machine only makes it slower; every wait has a deadline against a hang.
#include "Loopback.h"
#include "StartUpWindows.h"

#include "Image.h"
#include "Label.h"
#include "ListBox.h"
#include "SpeedButton.h"
#include "SpinEdit.h"
#include "Text.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kHeld = 1000;
constexpr int kResets = 5000;
constexpr int kResetRound = 100;
// The listener's backlog is 5: a larger burst of connects would have SYNs dropped and retried
// only a second later, so peers connect in batches and the loop accepts between them.
constexpr int kConnectBatch = 5;
// The game's steps fall in these rounds of resets, so all of them happen inside the flood.
constexpr int kTickRound = 10;
constexpr int kThrowRound = 25;
// The sender's work is a fixed amount tied to the flood's progress, not to the clock: one chunk
// of 16 KiB as the test starts and one for each batch of connects, about 19 MB in all, so a slow
// machine gets the same traffic spread over a longer time.
constexpr qsizetype kSendChunk = 16 * 1024;
constexpr int kSendChunks = 1 + (kHeld + kResets) / kConnectBatch;
// Deadlines against a hang, not performance figures: the quiet run takes a few seconds.
constexpr int kFloodDeadlineMs = 300000;
constexpr int kDrainDeadlineMs = 120000;

const QString kPrefix = QStringLiteral("127.0.0.1: ");

// Starts a connect to the port on loopback and returns at once; the loop accepts it later.
int startConnect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0 &&
        errno != EINPROGRESS) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    return fd;
}

// A peer on a thread of its own that sends numbered Windows-1250 text, one chunk for each
// allowance the test gives it, up to a fixed number of chunks, keeping a copy of every byte that
// went out.
class Sender {
public:
    Sender(int fd, int chunks)
        : m_fd(fd), m_chunks(chunks),
          m_text(toWindows1250(QStringLiteral(": zażółć gęślą jaźń, gramy dalej? "))),
          m_thread([this] { run(); })
    {
    }
    ~Sender()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        join();
        ::close(m_fd);
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    void allow(int chunks = 1)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_allowed += chunks;
        }
        m_wake.notify_one();
    }
    // Lets the rest of the chunks go. The game must go on reading until finished(): with the
    // receive buffer bounded, the rest may not fit in the sockets' buffers.
    void finish() { allow(m_chunks); }
    bool finished() const { return m_finished; }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Read these only once finished and joined.
    const QByteArray& sent() const { return m_sent; }
    bool failed() const { return m_failed; }
    qint64 runMs() const { return m_runMs; }

private:
    bool stopping()
    {
        const std::lock_guard lock(m_mutex);
        return m_stop;
    }
    void run()
    {
        const auto started = std::chrono::steady_clock::now();
        qint64 number = 0;
        QByteArray chunk;
        for (int done = 0; done < m_chunks && !m_failed; ++done) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_allowed > done; });
                if (m_stop)
                    break;
            }
            chunk.clear();
            while (chunk.size() < kSendChunk) {
                chunk += QByteArray::number(number++);
                chunk += m_text;
            }
            qsizetype offset = 0;
            while (offset < chunk.size() && !stopping()) {
                const ssize_t n =
                    ::send(m_fd, chunk.constData() + offset, size_t(chunk.size() - offset),
                           MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    offset += n;
                } else if (errno == EAGAIN || errno == EINTR) {
                    pollfd entry{m_fd, POLLOUT, 0};
                    ::poll(&entry, 1, 50);
                } else {
                    m_failed = true;
                    break;
                }
            }
            m_sent.append(chunk.constData(), offset);
        }
        m_runMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - started)
                      .count();
        m_finished = true;
    }

    int m_fd;
    const int m_chunks;
    const QByteArray m_text; // follows each number
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_allowed = 0;   // guarded by m_mutex
    bool m_stop = false; // guarded by m_mutex
    bool m_failed = false;
    qint64 m_runMs = 0;
    std::atomic<bool> m_finished = false;
    QByteArray m_sent;
    std::thread m_thread; // last: it starts once everything it uses is built
};

// One turn of the loop as the game's own would take it, then the deletes it deferred.
void turn()
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <class Done> bool turnUntil(Done done, const QDeadlineTimer& deadline)
{
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        turn();
    }
    return true;
}

} // namespace

class TestNetworkFlood : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Both ends of every connection are in this process.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        if (limit.rlim_cur < rlim_t(2 * (kHeld + kResetRound) + 256))
            QSKIP("too few file descriptors allowed for the flood");
    }

    // Through the flood, the listener accepts every peer, closes every reset one quietly (the
    // player sees no box), loses or reorders none of the sender's bytes, and the loop keeps
    // turning so that a single-player game started in the middle of it still plays out with its
    // picture. Guards against a listener that stalls or spins on a burst, strangers' errors that
    // reach the screen, reads that drop or merge away bytes under load, and a game blocked behind
    // the network.
    void gameGoesOnThroughAFlood()
    {
        StartUpWindows w;
        Form1->show();
        TServerSocket* listener = Form3->ServerSocket1;
        QCOMPARE(listener->localPort(), quint16(4444));
        const auto accepted = [listener] { return listener->activeConnections(); };
        TListBox* chat = w.networkControl<TListBox>("ListBox1");
        // The chat's ceiling would let the oldest of the sender's 19 MB go; raised here so that
        // every byte can be checked (the ceiling has tests of its own).
        chat->setCapacity(INT_MAX);
        chat->setCharacterCapacity(std::numeric_limits<qsizetype>::max());

        // The loop's responsiveness, reported with the figures: the longest gap between ticks of
        // a 10 ms timer. It also bounds every turn's wait for events.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        int ticks = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestGap = qMax(longestGap, sinceTick.restart());
            ++ticks;
        });
        sinceTick.start();
        ticker.start();

        // What the chat list has taken so far: the length of the line bodies, every line the
        // sender's.
        int linesCounted = 0;
        qint64 received = 0;
        int strangers = 0;
        const auto receivedNow = [&] {
            for (; linesCounted < chat->count(); ++linesCounted) {
                const QString line = chat->line(linesCounted);
                if (line.startsWith(kPrefix))
                    received += line.size() - kPrefix.size();
                else
                    ++strangers;
            }
            return received;
        };

        const QDeadlineTimer deadline(kFloodDeadlineMs);
        QElapsedTimer total;
        total.start();

        const int senderFd = connectToLoopback(4444);
        QVERIFY2(senderFd >= 0, std::strerror(errno));
        QVERIFY(turnUntil([&] { return accepted() == 1; }, deadline));
        Sender sender(senderFd, kSendChunks);
        sender.allow();
        QVERIFY(turnUntil([&] { return receivedNow() > 0; }, deadline));

        // Opens peers until there are `count`, a few at a time with the loop accepting in between
        // (the listener's backlog is 5); `before` connections are accepted already.
        const auto openPeers = [&](std::vector<Fd>& peers, int count, int before) {
            while (int(peers.size()) < count) {
                for (int i = 0; i < kConnectBatch && int(peers.size()) < count; ++i) {
                    const int fd = startConnect(4444);
                    if (fd < 0) {
                        qWarning("connect: %s", std::strerror(errno));
                        return false;
                    }
                    peers.emplace_back(fd);
                }
                sender.allow();
                if (!turnUntil([&] { return accepted() == before + int(peers.size()); }, deadline))
                    return false;
            }
            return true;
        };

        // A thousand peers, held open to the end.
        QElapsedTimer phase;
        phase.start();
        const qint64 receivedBeforeHold = receivedNow();
        std::vector<Fd> held;
        held.reserve(kHeld);
        QVERIFY(openPeers(held, kHeld, 1));
        const qint64 holdMs = phase.elapsed();
        QVERIFY(receivedNow() > receivedBeforeHold);

        // "START" with all of them open.
        w.control<TCSpinEdit>("CSpinEdit1")->setValue(3);
        w.control<QPushButton>("Button1")->click();
        QVERIFY(Form1->Timer1->isEnabled());

        // Five thousand resets, a hundred at a time, each round's peers accepted first.
        phase.restart();
        const qint64 receivedBeforeResets = receivedNow();
        int resets = 0;
        Throw computer = Throw::Rock;
        QString result;
        for (int round = 0; resets < kResets; ++round) {
            if (round == kTickRound) {
                // The pause's end (the real tick may have come already; then this does nothing).
                Form1->Timer1->tick();
                QVERIFY(w.control<TSpeedButton>("SpeedButton1")->isEnabled());
            }
            if (round == kThrowRound) {
                computer = GameWindows::nextComputerThrow();
                w.control<TSpeedButton>("SpeedButton1")->click();
                QCOMPARE(gamesPlayed, 1);
                TImage* image = w.control<TImage>("Image1");
                QVERIFY(image->hasPicture());
                const QImage expected(QString::fromUtf8(PictureFile(computer).data()));
                QCOMPARE(image->picture().convertToFormat(QImage::Format_RGB32),
                         expected.convertToFormat(QImage::Format_RGB32));
                // Taken now: the next pause's tick clears it.
                result = w.control<TLabel>("Label3")->text();
                QCOMPARE(result,
                         QString::fromUtf8(OutcomeText(ResolveGame(Throw::Rock, computer)).data()));
            }
            std::vector<Fd> doomed;
            doomed.reserve(kResetRound);
            QVERIFY(openPeers(doomed, kResetRound, 1 + kHeld));
            for (Fd& peer : doomed)
                reset(peer.release());
            resets += kResetRound;
            QVERIFY(turnUntil([&] { return accepted() == 1 + kHeld; }, deadline));
            QVERIFY(w.boxes.shown.isEmpty());
        }
        const qint64 resetMs = phase.elapsed();
        const qint64 floodMs = total.elapsed();
        const qint64 floodGap = longestGap;
        QVERIFY(receivedNow() > receivedBeforeResets);
        QCOMPARE(gamesPlayed, 1);

        // Every byte the sender got out arrives, in order, and nothing else.
        sender.finish();
        QVERIFY(turnUntil([&] { return sender.finished(); }, QDeadlineTimer(kDrainDeadlineMs)));
        sender.join();
        QVERIFY(!sender.failed());
        const qint64 sentBytes = sender.sent().size();
        QVERIFY(sentBytes >= qint64(kSendChunks) * kSendChunk);
        QVERIFY(turnUntil([&] { return receivedNow() >= sentBytes; },
                          QDeadlineTimer(kDrainDeadlineMs)));
        QCOMPARE(strangers, 0);
        QCOMPARE(received, sentBytes);
        QString got;
        got.reserve(received);
        for (int i = 0; i < chat->count(); ++i)
            got += QStringView(chat->line(i)).mid(kPrefix.size());
        const QString expected = fromWindows1250(sender.sent());
        if (got != expected) {
            qsizetype at = 0;
            while (at < got.size() && got[at] == expected[at])
                ++at;
            QFAIL(qPrintable(
                QStringLiteral("the chat differs from what was sent at character %1 of %2")
                    .arg(at)
                    .arg(expected.size())));
        }

        // The held peers leave in order, and still no box.
        held.clear();
        QVERIFY(turnUntil([&] { return accepted() == 1; }, QDeadlineTimer(kDrainDeadlineMs)));

        QVERIFY(w.boxes.shown.isEmpty());
        QVERIFY(!w.boxes.unexpectedQuestion);

        qInfo("held %d connections (and the sender's) open in %lld ms; %d at once at the peak",
              kHeld, holdMs, 1 + kHeld + kResetRound);
        qInfo("%d resets in %lld ms, no box", resets, resetMs);
        qInfo("sender: %lld bytes in %d pieces, all in order, %.1f MB/s over %lld ms", received,
              chat->count(), received / 1e6 / (sender.runMs() / 1e3), sender.runMs());
        qInfo("game at reset round %d: the computer's %s, \"%s\", gamesPlayed %d", kThrowRound,
              PictureFile(computer).data(), qPrintable(result), gamesPlayed);
        qInfo("longest gap between 10 ms ticks: %lld ms (%d ticks); flood %lld ms", floodGap, ticks,
              floodMs);
    }
};

QTEST_MAIN(TestNetworkFlood)
#include "tst_network_flood.moc"
