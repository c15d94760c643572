// SPDX-License-Identifier: MIT
// The rules of one game and the computer's fixed sequence, without any window.
#include "ComputerOpponent.h"
#include "Throw.h"

#include <QTest>

#include <vector>

Q_DECLARE_METATYPE(Throw)
Q_DECLARE_METATYPE(GameOutcome)

namespace {

// The first twenty throws of every run, after the start-up draw.
const std::vector<Throw> kFirstThrows = {
    Throw::Paper,    Throw::Scissors, Throw::Paper,    Throw::Paper, Throw::Paper,
    Throw::Rock,     Throw::Paper,    Throw::Paper,    Throw::Paper, Throw::Paper,
    Throw::Scissors, Throw::Paper,    Throw::Paper,    Throw::Rock,  Throw::Paper,
    Throw::Rock,     Throw::Rock,     Throw::Scissors, Throw::Rock,  Throw::Scissors};

} // namespace

class TestRules : public QObject {
    Q_OBJECT

private slots:
    void resolvesEveryPair_data()
    {
        QTest::addColumn<Throw>("player");
        QTest::addColumn<Throw>("computer");
        QTest::addColumn<GameOutcome>("outcome");
        using enum Throw;
        using enum GameOutcome;
        QTest::newRow("rock-rock") << Rock << Rock << Draw;
        QTest::newRow("rock-paper") << Rock << Paper << ComputerWins;
        QTest::newRow("rock-scissors") << Rock << Scissors << PlayerWins;
        QTest::newRow("paper-rock") << Paper << Rock << PlayerWins;
        QTest::newRow("paper-paper") << Paper << Paper << Draw;
        QTest::newRow("paper-scissors") << Paper << Scissors << ComputerWins;
        QTest::newRow("scissors-rock") << Scissors << Rock << ComputerWins;
        QTest::newRow("scissors-paper") << Scissors << Paper << PlayerWins;
        QTest::newRow("scissors-scissors") << Scissors << Scissors << Draw;
    }

    // Guards against a symmetric or off-by-one table: each row names who must win.
    void resolvesEveryPair()
    {
        QFETCH(Throw, player);
        QFETCH(Throw, computer);
        QFETCH(GameOutcome, outcome);
        QCOMPARE(ResolveGame(player, computer), outcome);
    }

    // The texts are shown as they stand, Polish letters included.
    void namesOutcomesAndPictures()
    {
        QCOMPARE(OutcomeText(GameOutcome::Draw), std::string_view("Remis!"));
        QCOMPARE(OutcomeText(GameOutcome::PlayerWins), std::string_view("Wygra\u0142e\u015b!"));
        QCOMPARE(OutcomeText(GameOutcome::ComputerWins), std::string_view("Przegra\u0142e\u015b!"));
        QCOMPARE(PictureFile(Throw::Rock), std::string_view("Kamien.bmp"));
        QCOMPARE(PictureFile(Throw::Paper), std::string_view("Papier.bmp"));
        QCOMPARE(PictureFile(Throw::Scissors), std::string_view("Nozyce.bmp"));
    }

    // Every run meets the same twenty throws; leaving out the start-up draw shifts them all.
    void computerThrowsTheFixedSequence()
    {
        ComputerOpponent opponent;
        for (std::size_t game = 0; game < kFirstThrows.size(); ++game)
            QVERIFY2(opponent.NextThrow() == kFirstThrows[game],
                     qPrintable(QString::number(game + 1)));
    }

    // The opponent of the run, before any game, gives the same known throws: the start-up draw
    // already happened. (Nothing in this test plays with it.)
    void theRunsOpponentStartsAfterTheStartUpDraw()
    {
        ComputerOpponent run = computerOpponent;
        for (std::size_t game = 0; game < kFirstThrows.size(); ++game)
            QVERIFY2(run.NextThrow() == kFirstThrows[game], qPrintable(QString::number(game + 1)));
    }
};

QTEST_APPLESS_MAIN(TestRules)
#include "tst_rules.moc"
