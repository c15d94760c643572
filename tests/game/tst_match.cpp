// SPDX-License-Identifier: MIT
// Counting a match and finding its verdict, without any window.
#include "Match.h"

#include <QTest>

// Checks the match-end functions through plain calls on integers and verdicts, so no window or
// event loop takes part. Qt Test runs each slot ending in _data first, then calls the slot of the
// same name once for each row it added. The metatype declaration lets a MatchVerdict travel
// through such a table as a column.
Q_DECLARE_METATYPE(MatchVerdict)

class TestMatch : public QObject {
    Q_OBJECT

private slots:
    void endsOnlyAtTheMatchLength_data()
    {
        QTest::addColumn<int>("gamesPlayed");
        QTest::addColumn<int>("matchLength");
        QTest::addColumn<bool>("over");
        QTest::newRow("first of one") << 1 << 1 << true;
        QTest::newRow("earlier game") << 2 << 3 << false;
        QTest::newRow("last game") << 3 << 3 << true;
        QTest::newRow("nothing played") << 0 << 1 << false;
        // A game that failed to show its picture skipped its check: the next one must end it.
        QTest::newRow("past the length") << 4 << 3 << true;
    }

    void endsOnlyAtTheMatchLength()
    {
        // QFETCH finds a column by name and type at run time, so a renamed column fails the test,
        // not the build.
        QFETCH(int, gamesPlayed);
        QFETCH(int, matchLength);
        QFETCH(bool, over);
        // With a length of 3, 2 games expect false while 3 and 4 expect true, so a test for
        // equality alone would fail.
        QCOMPARE(matchOver(gamesPlayed, matchLength), over);
    }

    void decidesByWins_data()
    {
        QTest::addColumn<int>("playerScore");
        QTest::addColumn<int>("computerScore");
        QTest::addColumn<MatchVerdict>("verdict");
        QTest::newRow("won one game") << 1 << 0 << MatchVerdict::Won;
        QTest::newRow("lost one game") << 0 << 1 << MatchVerdict::Lost;
        QTest::newRow("one each") << 1 << 1 << MatchVerdict::Drawn;
        QTest::newRow("two wins to one") << 2 << 1 << MatchVerdict::Won;
        // Drawn games add to neither score, so 0 to 0 is a draw like 1 to 1.
        QTest::newRow("all draws") << 0 << 0 << MatchVerdict::Drawn;
    }

    void decidesByWins()
    {
        QFETCH(int, playerScore);
        QFETCH(int, computerScore);
        QFETCH(MatchVerdict, verdict);
        QCOMPARE(verdictOf(playerScore, computerScore), verdict);
    }

    // The question texts and score texts are shown byte for byte; a score is plain decimal.
    void textsAsShown()
    {
        // The comparison covers length and every byte, including the space before the question
        // mark.
        QCOMPARE(verdictQuestion(MatchVerdict::Won),
                 std::string_view(
                     "Gratulacje! Wygra\u0142es! Czy chcesz rozpocz\u0105c now\u0105 gr\u0119 ?"));
        QCOMPARE(verdictQuestion(MatchVerdict::Lost),
                 std::string_view(
                     "Niestety przegra\u0142es! Czy chcesz rozpocz\u0105c now\u0105 gr\u0119 ?"));
        QCOMPARE(verdictQuestion(MatchVerdict::Drawn),
                 std::string_view("Remis! Czy chcesz rozpocz\u0105c now\u0105 gr\u0119 ?"));
        QCOMPARE(playerScoreText(1), std::string("Wynik gracza: 1"));
        // Two digits show that the number is neither cut nor padded.
        QCOMPARE(computerScoreText(12), std::string("Wynik komputera: 12"));
        QCOMPARE(kMatchOverCaption, std::string_view("Koniec Gry"));
    }
};

QTEST_APPLESS_MAIN(TestMatch)
#include "tst_match.moc"
