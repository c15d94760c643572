// SPDX-License-Identifier: MIT
#include "Raised.h"
#include "ScriptedApplication.h"

#include "Application.h"
#include "Exceptions.h"
#include "Timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <optional>

namespace {

QTimer* pendingTick(TTimer& timer)
{
    return timer.findChild<QTimer*>(QStringLiteral("tick"));
}

} // namespace

class TestTimer : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnWithOneSecond();
    void switchingOnWhileOnKeepsPendingTick();
    void switchingOffCancelsPendingTick();
    void switchingOnAfterOffStartsFreshPeriod();
    void newIntervalRestartsOnlyARunningTimer();
    void ticksArePeriodic();
    void tickRunsHandlerOnlyWhileOn();
    void exceptionFromHandlerGoesToErrorBox();
    void exceptionFromRealTickGoesToErrorBox();
    void noTimerToGiveRaisesAndStaysOff_data();
    void noTimerToGiveRaisesAndStaysOff();

private:
    std::optional<ScriptedApplication> m_app;
};

void TestTimer::init()
{
    m_app.emplace();
}

void TestTimer::cleanup()
{
    m_app.reset();
}

// A timer that needs switching on would leave the "START" pause of the network window, which
// relies on the defaults, without a tick.
void TestTimer::startsOnWithOneSecond()
{
    TTimer timer;
    QVERIFY(timer.isEnabled());
    QCOMPARE(timer.interval(), 1000);
    QVERIFY(pendingTick(timer)->isActive());
    QCOMPARE(pendingTick(timer)->interval(), 1000);
}

// "START" pressed twice must not push the tick back: the second switch-on keeps the period.
void TestTimer::switchingOnWhileOnKeepsPendingTick()
{
    TTimer timer;
    timer.setInterval(10000);
    QTest::qSleep(50);
    const int before = pendingTick(timer)->remainingTime();
    QVERIFY(before < 10000);

    timer.setEnabled(true);

    QVERIFY(pendingTick(timer)->isActive());
    QVERIFY2(pendingTick(timer)->remainingTime() <= before, "the period restarted");
}

// A switched-off timer that still ticks would enable the throw buttons after a reset.
void TestTimer::switchingOffCancelsPendingTick()
{
    TTimer timer;
    timer.setEnabled(false);
    QVERIFY(!timer.isEnabled());
    QVERIFY(!pendingTick(timer)->isActive());

    timer.setEnabled(false);
    QVERIFY(!pendingTick(timer)->isActive());
}

// The pause after "START" must last its whole period.
void TestTimer::switchingOnAfterOffStartsFreshPeriod()
{
    TTimer timer;
    timer.setInterval(750);
    timer.setEnabled(false);

    timer.setEnabled(true);

    QVERIFY(timer.isEnabled());
    QVERIFY(pendingTick(timer)->isActive());
    QVERIFY(pendingTick(timer)->remainingTime() > 700);
}

// Setting the interval from the form description must not start a timer that is off.
void TestTimer::newIntervalRestartsOnlyARunningTimer()
{
    TTimer timer;
    timer.setInterval(10000);
    QTest::qSleep(50);
    timer.setInterval(20000);
    QVERIFY(pendingTick(timer)->remainingTime() > 19900);

    timer.setEnabled(false);
    timer.setInterval(750);
    QCOMPARE(timer.interval(), 750);
    QVERIFY(!timer.isEnabled());
    QVERIFY(!pendingTick(timer)->isActive());
}

// The one real measurement: ticks keep coming, each a period apart, with the timer as Sender.
void TestTimer::ticksArePeriodic()
{
    TTimer timer;
    timer.setInterval(20);
    QElapsedTimer clock;
    clock.start();
    int ticks = 0;
    QObject* sender = nullptr;
    timer.OnTimer = [&](QObject* s) {
        sender = s;
        ++ticks;
    };

    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 5000);
    QVERIFY(clock.elapsed() >= 55);
    QCOMPARE(sender, &timer);
    QVERIFY(timer.isEnabled());
}

// Window tests fire the pause's tick with tick(); it must not fire a timer the window switched
// off, or such a test would pass on a window that forgot to switch it on.
void TestTimer::tickRunsHandlerOnlyWhileOn()
{
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](QObject*) { ++ticks; };

    timer.tick();
    QCOMPARE(ticks, 1);

    timer.setEnabled(false);
    timer.tick();
    QCOMPARE(ticks, 1);
}

// An exception must end the tick handler and reach the error box; EAbort shows nothing.
void TestTimer::exceptionFromHandlerGoesToErrorBox()
{
    TTimer timer;
    timer.OnTimer = [](QObject*) {
        throw EFOpenError(QStringLiteral("Cannot open file Kamien.bmp"));
    };
    timer.tick();
    QCOMPARE(m_app->boxes.shown.size(), 1);
    QCOMPARE(m_app->boxes.shown[0].text, QStringLiteral("Cannot open file Kamien.bmp."));
    QCOMPARE(m_app->boxes.shown[0].caption, m_app->application.Title());
    QCOMPARE(m_app->boxes.shown[0].flags, MB_OK | MB_ICONERROR);

    timer.OnTimer = [](QObject*) { throw EAbort(); };
    timer.tick();
    QCOMPARE(m_app->boxes.shown.size(), 1);
}

// Ticks delivered by the event loop must go through the guard too: an exception unwinding
// through Qt's event delivery would end the process.
void TestTimer::exceptionFromRealTickGoesToErrorBox()
{
    TTimer timer;
    timer.setInterval(1);
    timer.OnTimer = [&timer](QObject*) {
        timer.setEnabled(false);
        throw Exception(QStringLiteral("Boom"));
    };
    QTRY_COMPARE(m_app->boxes.shown.size(), 1);
    QCOMPARE(m_app->boxes.shown[0].text, QStringLiteral("Boom."));
}

// Without a timer "START" must stop with the error, and the timer must not claim to be on.
void TestTimer::noTimerToGiveRaisesAndStaysOff_data()
{
    QTest::addColumn<bool>("wasOn");
    QTest::newRow("switched on") << false;
    QTest::newRow("interval changed while on") << true;
}

void TestTimer::noTimerToGiveRaisesAndStaysOff()
{
    QFETCH(bool, wasOn);
    TTimer timer;
    timer.setEnabled(wasOn);
    // The layer refuses a negative interval itself, as it does a timer the system has not got,
    // whatever the Qt version would make of it (a warning from Qt says it was asked).
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

    const QString message = raised<EOutOfResources>([&] {
        timer.setInterval(-1);
        if (!wasOn)
            timer.setEnabled(true);
    });

    QCOMPARE(message, QStringLiteral("Not enough timers available"));
    QVERIFY(!timer.isEnabled());
    QVERIFY(!pendingTick(timer)->isActive());
}

QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
