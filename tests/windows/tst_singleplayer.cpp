// SPDX-License-Identifier: MIT
// The single-player window driven as the player would, through the scripted message boxes.
#include "Focus.h"
#include "GameWindows.h"
#include "Notices.h"

#include "Image.h"
#include "Label.h"
#include "ProgressBar.h"
#include "SpeedButton.h"
#include "SpinEdit.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(MatchVerdict)
Q_DECLARE_METATYPE(GameOutcome)

namespace {

const QString kWonQuestion =
    QStringLiteral("Gratulacje! Wygrałes! Czy chcesz rozpocząc nową grę ?");
const QString kLostQuestion =
    QStringLiteral("Niestety przegrałes! Czy chcesz rozpocząc nową grę ?");
const QString kDrawnQuestion = QStringLiteral("Remis! Czy chcesz rozpocząc nową grę ?");

} // namespace

class TestSinglePlayer : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GameWindows> w;

    TSpeedButton* throwButton(Throw t) const
    {
        const char* names[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3"};
        return w->control<TSpeedButton>(names[static_cast<int>(t)]);
    }
    bool throwButtonsEnabled() const
    {
        const bool first = throwButton(Throw::Rock)->isEnabled();
        if (throwButton(Throw::Paper)->isEnabled() != first ||
            throwButton(Throw::Scissors)->isEnabled() != first)
            qFatal("throw buttons disagree");
        return first;
    }
    QPushButton* start() const { return w->control<QPushButton>("Button1"); }
    TCSpinEdit* spinEdit() const { return w->control<TCSpinEdit>("CSpinEdit1"); }
    TImage* image() const { return w->control<TImage>("Image1"); }
    QString result() const { return w->control<TLabel>("Label3")->text(); }
    QString playerLabel() const { return w->control<TLabel>("Label7")->text(); }
    QString computerLabel() const { return w->control<TLabel>("Label6")->text(); }
    TProgressBar* playerBar() const { return w->control<TProgressBar>("ProgressBar1"); }
    TProgressBar* computerBar() const { return w->control<TProgressBar>("ProgressBar2"); }

    void setMatchLength(int n) { spinEdit()->setValue(n); }

    QTimer* pendingTick() const
    {
        return Form1->Timer1->findChild<QTimer*>(QStringLiteral("tick"));
    }
    // Lets the pending tick run down to `ms` without running the loop, so it cannot come.
    void runDownTo(int ms) const
    {
        const QDeadlineTimer deadline(5000);
        while (pendingTick()->remainingTime() > ms && !deadline.hasExpired())
            QThread::usleep(500);
    }

    // "START" and the pause's tick, without waiting the pause out.
    void startMatch()
    {
        start()->click();
        QVERIFY(Form1->Timer1->isEnabled());
        Form1->Timer1->tick();
    }

    // One game with the given outcome, then the pause's tick unless a question ended the match.
    void play(GameOutcome outcome, bool tickAfter = true)
    {
        QVERIFY(throwButtonsEnabled());
        throwButton(GameWindows::throwFor(outcome))->click();
        if (tickAfter && Form1->Timer1->isEnabled())
            Form1->Timer1->tick();
    }

    void verifyIdleAfterReset()
    {
        QCOMPARE(gamesPlayed, 0);
        QCOMPARE(playerScore, 0);
        QCOMPARE(computerScore, 0);
        QCOMPARE(playerLabel(), QStringLiteral("Wynik gracza: "));
        QCOMPARE(computerLabel(), QStringLiteral("Wynik komputera: "));
        QCOMPARE(playerBar()->max(), 0);
        QCOMPARE(computerBar()->max(), 0);
        QCOMPARE(playerBar()->position(), 0);
        QCOMPARE(computerBar()->position(), 0);
        QVERIFY(!throwButtonsEnabled());
        QVERIFY(!Form1->Timer1->isEnabled());
        QVERIFY(spinEdit()->isEnabled());
        QVERIFY(!image()->isVisible());
        QCOMPARE(result(), QString());
    }

private slots:
    void init()
    {
        w = std::make_unique<GameWindows>();
        Form1->show();
    }
    void cleanup() { w.reset(); }

    // The window opens idle: nothing can be thrown until "START" and its pause.
    void opensIdle()
    {
        QVERIFY(!throwButtonsEnabled());
        QVERIFY(!Form1->Timer1->isEnabled());
        QCOMPARE(Form1->Timer1->interval(), 750);
        QVERIFY(spinEdit()->isEnabled());
        QVERIFY(start()->isEnabled());
        QVERIFY(image()->isVisible());
        QVERIFY(!image()->hasPicture());
        QCOMPARE(result(), QString());
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Tralikon"));
        for (Throw t : {Throw::Rock, Throw::Paper, Throw::Scissors})
            QCOMPARE(throwButton(t)->glyph().size(), QSize(70, 70));
    }

    // The match length has the focus first and Tab goes on to "START"; the progress bars and
    // the hidden buttons take no focus.
    void focusStartsOnTheMatchLengthAndTabsToStart()
    {
        QCOMPARE(focusOrder(Form1, 2), (QStringList{"CSpinEdit1", "Button1", "CSpinEdit1"}));
    }

    // "START" arms the pause and fixes the match length; the tick opens the throws.
    void startThenTickOpensTheThrows()
    {
        setMatchLength(7);
        start()->click();
        QVERIFY(Form1->Timer1->isEnabled());
        QCOMPARE(playerBar()->max(), 70);
        QCOMPARE(computerBar()->max(), 70);
        QVERIFY(!spinEdit()->isEnabled());
        QVERIFY(!throwButtonsEnabled());

        Form1->Timer1->tick();
        QVERIFY(!Form1->Timer1->isEnabled());
        QVERIFY(throwButtonsEnabled());
        QVERIFY(!image()->isVisible());
        QCOMPARE(result(), QString());
    }

    // The one test that waits the real pause out: the throws open no sooner than 750 ms after
    // "START" (the other tests fire the tick themselves).
    void realPauseBeforeTheThrows()
    {
        QElapsedTimer clock;
        clock.start();
        start()->click();
        QTRY_VERIFY_WITH_TIMEOUT(throwButtonsEnabled(), 5000);
        QVERIFY2(clock.elapsed() >= 745, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!Form1->Timer1->isEnabled());
    }

    // One game: counted, the computer's picture shown, the result and the winner's score.
    void aGameShowsPictureResultAndScore()
    {
        setMatchLength(3);
        startMatch();
        const Throw computer = GameWindows::nextComputerThrow();
        play(GameOutcome::PlayerWins, false);
        QCOMPARE(gamesPlayed, 1);
        QVERIFY(image()->isVisible());
        QVERIFY(image()->hasPicture());
        QImage expected(QString::fromUtf8(PictureFile(computer).data()));
        QCOMPARE(image()->picture().convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(result(), QStringLiteral("Wygrałeś!"));
        QCOMPARE(playerLabel(), QStringLiteral("Wynik gracza: 1"));
        QCOMPARE(computerLabel(), QStringLiteral("Wynik komputera: "));
        QCOMPARE(playerBar()->position(), 10);
        QCOMPARE(computerBar()->position(), 0);
        // The check after the game starts the next pause and closes the throws.
        QVERIFY(Form1->Timer1->isEnabled());
        QVERIFY(!throwButtonsEnabled());
        QVERIFY(w->boxes.shown.isEmpty());
    }

    void gameToldToTheScreenReader_data()
    {
        QTest::addColumn<GameOutcome>("outcome");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("score");
        QTest::newRow("won") << GameOutcome::PlayerWins << "Wygrałeś!"
                             << " Wynik gracza: 1";
        QTest::newRow("lost") << GameOutcome::ComputerWins << "Przegrałeś!"
                              << " Wynik komputera: 1";
        QTest::newRow("drawn: no score changed") << GameOutcome::Draw << "Remis!"
                                                 << "";
    }

    // A blind player hears when to throw and, after the throw, what a sighted one sees at once;
    // the focus stays where it was and the window shows what it showed without the notices.
    void gameToldToTheScreenReader()
    {
        QFETCH(GameOutcome, outcome);
        QFETCH(QString, shown);
        QFETCH(QString, score);
        const char* names[] = {"Kamień", "Papier", "Nożyce"};
        Notices notices;
        setMatchLength(3);
        start()->setFocus();
        startMatch();
        QCOMPARE(notices.told, QStringList{QStringLiteral("Rzucaj")});

        const Throw computer = GameWindows::nextComputerThrow();
        QWidget* focused = QApplication::focusWidget();
        play(outcome, false);
        QCOMPARE(notices.told.size(), 2);
        QCOMPARE(notices.told[1], shown + QStringLiteral(" Komputer: ") +
                                      QString::fromUtf8(names[int(computer)]) + u'.' + score);
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(result(), shown);
        Form1->Timer1->tick();
        QCOMPARE(notices.told.size(), 3);
        QCOMPARE(notices.told[2], QStringLiteral("Rzucaj"));
    }

    void matchToEachVerdict_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("games"); // W player wins, L computer wins, D draw
        QTest::addColumn<QString>("question");
        QTest::newRow("one game won") << 1 << "W" << kWonQuestion;
        QTest::newRow("one game lost") << 1 << "L" << kLostQuestion;
        QTest::newRow("one game drawn") << 1 << "D" << kDrawnQuestion;
        QTest::newRow("one win each") << 2 << "WL" << kDrawnQuestion;
        QTest::newRow("draw, win, draw") << 3 << "DWD" << kWonQuestion;
        QTest::newRow("all draws") << 3 << "DDD" << kDrawnQuestion;
        QTest::newRow("all won") << 4 << "WWWW" << kWonQuestion;
    }

    // Only the last game asks, exactly once; Yes resets the window for a new match.
    void matchToEachVerdict()
    {
        QFETCH(int, length);
        QFETCH(QString, games);
        QFETCH(QString, question);

        setMatchLength(length);
        startMatch();
        int wins = 0;
        int losses = 0;
        for (qsizetype i = 0; i < games.size(); ++i) {
            const bool last = i + 1 == games.size();
            if (last) {
                // Seen at the moment the question is open.
                w->boxes.whileOpen = [&, this] {
                    QCOMPARE(playerBar()->position(), 10 * wins);
                    QCOMPARE(computerBar()->position(), 10 * losses);
                    QCOMPARE(playerBar()->max(), 10 * length);
                    if (wins == 0)
                        QCOMPARE(playerLabel(), QStringLiteral("Wynik gracza: "));
                    if (losses == 0)
                        QCOMPARE(computerLabel(), QStringLiteral("Wynik komputera: "));
                };
                w->boxes.answers = {IDYES};
            }
            const QChar g = games[i];
            wins += g == u'W';
            losses += g == u'L';
            play(g == u'W'   ? GameOutcome::PlayerWins
                 : g == u'L' ? GameOutcome::ComputerWins
                             : GameOutcome::Draw);
            if (!last)
                QVERIFY(w->boxes.shown.isEmpty());
        }
        QCOMPARE(w->boxes.shown.size(), 1);
        QCOMPARE(w->boxes.shown[0].text, question);
        QCOMPARE(w->boxes.shown[0].caption, QStringLiteral("Koniec Gry"));
        QCOMPARE(w->boxes.shown[0].flags, MB_YESNO | MB_ICONQUESTION);
        QVERIFY(!w->application.terminated());
        verifyIdleAfterReset();
    }

    // No ends the application, with no second question and no close confirmation.
    void noEndsTheApplication()
    {
        setMatchLength(1);
        startMatch();
        w->boxes.answers = {IDNO};
        play(GameOutcome::ComputerWins, false);
        QCOMPARE(w->boxes.shown.size(), 1);
        QVERIFY(w->application.terminated());
    }

    // The pause's tick can come while the question is open; a Yes closes the throws again.
    void tickBehindTheQuestion()
    {
        setMatchLength(1);
        startMatch();
        bool enabledBehind = false;
        w->boxes.whileOpen = [&, this] {
            QVERIFY(Form1->Timer1->isEnabled());
            QVERIFY(image()->isVisible());
            QVERIFY(!result().isEmpty());
            Form1->Timer1->tick();
            enabledBehind = throwButtonsEnabled();
            QVERIFY(!image()->isVisible());
            QCOMPARE(result(), QString());
        };
        w->boxes.answers = {IDYES};
        play(GameOutcome::Draw, false);
        QVERIFY(enabledBehind);
        verifyIdleAfterReset();
    }

    // The computer's sequence runs on across a reset: the next match does not start it again.
    void sequenceRunsOnAcrossReset()
    {
        ComputerOpponent expected = computerOpponent;
        setMatchLength(3);
        startMatch();
        w->boxes.answers = {IDYES};
        for (int i = 0; i < 3; ++i) {
            expected.NextThrow();
            play(GameOutcome::Draw);
        }
        QCOMPARE(w->boxes.shown.size(), 1);
        QCOMPARE(GameWindows::nextComputerThrow(), expected.NextThrow());
    }

    // "START" in each state: pause unchanged, accepting gets a pending tick, after a reset a
    // new match with the current length.
    void startInEachState()
    {
        setMatchLength(2);
        start()->click();
        runDownTo(700);
        const int remaining = pendingTick()->remainingTime();
        QVERIFY(remaining >= 0 && remaining <= 700);
        start()->click(); // during the pause: the timer keeps its tick, nothing else changes
        QVERIFY(Form1->Timer1->isEnabled());
        QVERIFY2(pendingTick()->remainingTime() <= remaining, "the pause started again");
        QVERIFY(!throwButtonsEnabled());
        QCOMPARE(playerBar()->max(), 20);

        Form1->Timer1->tick();
        start()->click(); // while throws are accepted: the pending tick changes nothing visible
        QVERIFY(Form1->Timer1->isEnabled());
        Form1->Timer1->tick();
        QVERIFY(throwButtonsEnabled());
        QVERIFY(!image()->isVisible());

        w->boxes.answers = {IDYES};
        play(GameOutcome::PlayerWins);
        play(GameOutcome::PlayerWins);
        QCOMPARE(w->boxes.shown.size(), 1);
        verifyIdleAfterReset();

        setMatchLength(5);
        start()->click();
        QCOMPARE(playerBar()->max(), 50);
        QCOMPARE(playerBar()->position(), 0);
        QVERIFY(!spinEdit()->isEnabled());
    }

    void spinEditReadings_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("minus") << "-" << 1;
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("too many") << "80" << 50;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("in range") << "12" << 12;
    }

    // Whatever is typed, the mouse on "START" reads a length in 1..50.
    void spinEditReadings()
    {
        QFETCH(QString, typed);
        QFETCH(int, length);
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        spinEdit()->setFocus();
        spinEdit()->findChild<QLineEdit*>()->setText(typed);
        QTest::mouseClick(start(), Qt::LeftButton);
        QCOMPARE(playerBar()->max(), 10 * length);
        QCOMPARE(spinEdit()->value(), length);
    }

    void brokenPicture_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: the file is missing
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "Cannot open file %1.";
        QTest::newRow("not a bitmap")
            << QByteArray("GIF89a not a bitmap") << "Bitmap image is not valid.";
        QTest::newRow("truncated")
            << QByteArray("BM\x36\x4c\0\0\0\0\0\0\x36\0\0\0", 14) << "Bitmap image is not valid.";
    }

    // A picture that cannot be shown: the error box, the game counted with no result, the
    // throws still open; and the match still comes to its verdict afterwards.
    void brokenPicture()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString file =
            QString::fromUtf8(PictureFile(GameWindows::nextComputerThrow()).data());
        QFile::remove(file);
        if (!content.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }

        setMatchLength(1);
        startMatch();
        play(GameOutcome::PlayerWins, false);
        QCOMPARE(w->boxes.shown.size(), 1);
        QCOMPARE(w->boxes.shown[0].text, message.contains(u'%') ? message.arg(file) : message);
        QCOMPARE(w->boxes.shown[0].caption, w->application.Title());
        QCOMPARE(w->boxes.shown[0].flags, MB_OK | MB_ICONERROR);
        QCOMPARE(gamesPlayed, 1);
        QCOMPARE(playerScore, 0);
        QCOMPARE(result(), QString());
        QCOMPARE(playerLabel(), QStringLiteral("Wynik gracza: "));
        QVERIFY(image()->isVisible());
        QVERIFY(!image()->hasPicture());
        QVERIFY(throwButtonsEnabled());
        QVERIFY(!Form1->Timer1->isEnabled());

        // The next game whose picture shows ends the match, though it is past its length.
        w->pictures.restore(file);
        w->boxes.answers = {IDYES};
        play(GameOutcome::ComputerWins, false);
        QCOMPARE(w->boxes.shown.size(), 2);
        QCOMPARE(w->boxes.shown[1].text, kLostQuestion);
        verifyIdleAfterReset();
    }

    // Closing mid-match asks; No leaves the match exactly as it was, Yes ends the application.
    void closeConfirmation()
    {
        setMatchLength(3);
        startMatch();
        play(GameOutcome::PlayerWins);
        w->boxes.answers = {IDNO};
        QVERIFY(!Form1->close());
        QCOMPARE(w->boxes.shown.size(), 1);
        QCOMPARE(w->boxes.shown[0].text, QStringLiteral("Nie chcesz już grać w Tralikona ? :("));
        QCOMPARE(w->boxes.shown[0].caption, QStringLiteral("Zamykanie programu"));
        QCOMPARE(w->boxes.shown[0].flags, MB_YESNO | MB_ICONQUESTION);
        QVERIFY(Form1->isVisible());
        QCOMPARE(gamesPlayed, 1);
        QCOMPARE(playerScore, 1);
        QCOMPARE(playerBar()->position(), 10);
        QCOMPARE(playerBar()->max(), 30);
        QCOMPARE(spinEdit()->value(), 3);
        QVERIFY(throwButtonsEnabled());
        QVERIFY(!w->application.terminated());

        w->boxes.answers = {IDYES};
        QVERIFY(Form1->close());
        QCOMPARE(w->boxes.shown.size(), 2);
        QVERIFY(!Form1->isVisible());
        QVERIFY(w->application.terminated());
    }
};

QTEST_MAIN(TestSinglePlayer)
#include "tst_singleplayer.moc"
