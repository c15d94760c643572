// SPDX-License-Identifier: MIT
#include "OnScreen.h"
#include "ProgressBar.h"

#include <QtTest>

class TestProgressBar : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyOutOfHundredWithStepTen();
    void positionFollowsMaximumAndSteps_data();
    void positionFollowsMaximumAndSteps();
    void emptyRangeShowsEmptyBarNotBusy();
    void emptyBarDrawsNoSliver_data();
    void emptyBarDrawsNoSliver();
    void eachWinDrawnAsAFreshBar_data();
    void eachWinDrawnAsAFreshBar();
};

namespace {

// The colours along the bar's centre line, inside its border.
int coloursAlongBar(TProgressBar& bar)
{
    const QImage image = bar.grab().toImage();
    const bool vertical = bar.orientation() == Qt::Vertical;
    const int length = vertical ? image.height() : image.width();
    QSet<QRgb> colours;
    for (int i = 4; i < length - 4; ++i)
        colours.insert(vertical ? image.pixel(image.width() / 2, i)
                                : image.pixel(i, image.height() / 2));
    return int(colours.size());
}

// A window holding a bar where and as the single-player window holds its bars.
struct BarWindow {
    QWidget window;
    TProgressBar* bar = new TProgressBar(&window);

    explicit BarWindow(int max, int position = 0)
    {
        window.resize(45, 173);
        bar->setOrientation(Qt::Vertical);
        bar->setGeometry(10, 10, 25, 153);
        bar->setMax(max);
        bar->setPosition(position);
    }
    QImage drawn() { return drawnAfresh(window); }
    QImage shown() { return onScreen(window); }
};

} // namespace

// The window never sets the step: a default other than 10 would miscount every win.
void TestProgressBar::startsEmptyOutOfHundredWithStepTen()
{
    TProgressBar bar;
    QCOMPARE(bar.min(), 0);
    QCOMPARE(bar.max(), 100);
    QCOMPARE(bar.position(), 0);
    QCOMPARE(bar.step(), 10);
}

// The position set first, then the maximum, then some steps: the reset relies on a maximum of 0
// emptying the bar, a match on one step per win.
void TestProgressBar::positionFollowsMaximumAndSteps_data()
{
    QTest::addColumn<int>("positionBefore");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("position");

    QTest::newRow("lower maximum pulls position down") << 50 << 30 << 0 << 30;
    QTest::newRow("maximum 0 leaves position 0") << 50 << 0 << 0 << 0;
    QTest::newRow("higher maximum keeps position") << 50 << 200 << 0 << 50;
    QTest::newRow("same maximum changes nothing") << 70 << 100 << 0 << 70;
    QTest::newRow("one step adds 10") << 0 << 30 << 1 << 10;
    QTest::newRow("three wins of three fill the bar") << 0 << 30 << 3 << 30;
    QTest::newRow("step past maximum stays at maximum") << 0 << 30 << 4 << 30;
    QTest::newRow("partial last step stops at maximum") << 0 << 25 << 3 << 25;
    QTest::newRow("step after reset stays 0") << 40 << 0 << 1 << 0;
    QTest::newRow("largest network match") << 0 << 199980 << 2 << 20;
}

void TestProgressBar::positionFollowsMaximumAndSteps()
{
    QFETCH(int, positionBefore);
    QFETCH(int, max);
    QFETCH(int, steps);
    QFETCH(int, position);

    TProgressBar bar;
    bar.setPosition(positionBefore);
    QCOMPARE(bar.position(), positionBefore);
    bar.setMax(max);
    for (int i = 0; i < steps; ++i)
        bar.stepIt();

    QCOMPARE(bar.max(), max);
    QCOMPARE(bar.position(), position);
    // What Qt draws must agree with the model.
    if (max > 0) {
        QCOMPARE(bar.value(), position);
        QCOMPARE(bar.maximum(), max);
    }
}

// Qt draws a busy animation for an empty range; after a reset the bars must look empty.
void TestProgressBar::emptyRangeShowsEmptyBarNotBusy()
{
    TProgressBar bar;
    bar.setPosition(30);
    bar.setMax(0);

    QVERIFY(bar.minimum() < bar.maximum());
    QCOMPARE(bar.value(), bar.minimum());

    // Steps taken on the empty range must not leave Qt's value behind when a range returns.
    bar.stepIt();
    bar.setMax(50);
    bar.stepIt();
    QCOMPARE(bar.position(), 10);
    QCOMPARE(bar.value(), 10);
    QCOMPARE(bar.maximum(), 50);
}

void TestProgressBar::emptyBarDrawsNoSliver_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("max");
    QTest::newRow("vertical, match started") << Qt::Vertical << 30;
    QTest::newRow("vertical, after reset") << Qt::Vertical << 0;
    QTest::newRow("horizontal") << Qt::Horizontal << 100;
}

// The style drew a one-pixel line at the start of an empty bar, which read as a first win.
void TestProgressBar::emptyBarDrawsNoSliver()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, max);

    TProgressBar bar;
    bar.setOrientation(orientation);
    bar.resize(orientation == Qt::Vertical ? QSize(25, 153) : QSize(153, 25));
    bar.setMax(max);
    QCOMPARE(coloursAlongBar(bar), 1);

    bar.setMax(30);
    bar.stepIt();
    QVERIFY(coloursAlongBar(bar) > 1);
}

void TestProgressBar::eachWinDrawnAsAFreshBar_data()
{
    QTest::addColumn<int>("games");
    for (int games : {1, 2, 3, 5, 7, 13, 17, 26, 31, 50})
        QTest::addRow("%d games", games) << games;
}

// Qt's bar does not repaint a change smaller than one chunk of its style: on the screen a match of
// 50 games showed only every third win. Every look of a match on the screen, up to the full bar,
// must be the one a bar drawn from nothing shows.
void TestProgressBar::eachWinDrawnAsAFreshBar()
{
    QFETCH(int, games);

    BarWindow match(games * 10);
    match.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&match.window));
    QImage before = BarWindow(games * 10).drawn();
    QTRY_VERIFY(match.shown() == before);
    for (int wins = 1; wins <= games; ++wins) {
        match.bar->stepIt();
        const QImage fresh = BarWindow(games * 10, wins * 10).drawn();
        // Each win must change the look, or the wait below would pass on the stale screen.
        QVERIFY(fresh != before);
        QTRY_VERIFY2(match.shown() == fresh, qPrintable(QStringLiteral("after %1 wins").arg(wins)));
        before = fresh;
    }
    // A new match of another length starts from the empty bar.
    match.bar->setMax(0);
    match.bar->setMax(30);
    match.bar->stepIt();
    QTRY_VERIFY(match.shown() == BarWindow(30, 10).drawn());
}

QTEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
