// SPDX-License-Identifier: MIT
// The single-player window played from the keyboard alone.
#include "GameWindows.h"
#include "HeldKeys.h"

#include "Image.h"
#include "Label.h"
#include "SpinEdit.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(Throw)
Q_DECLARE_METATYPE(Repeat)
Q_DECLARE_METATYPE(QKeyCombination)

class TestKeyboard : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GameWindows> w;

private slots:
    void init()
    {
        w = std::make_unique<GameWindows>();
        Form1->show();
        QApplication::setActiveWindow(Form1);
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    void cleanup() { w.reset(); }

    void throwKeysPlayTheirThrow_data();
    void throwKeysPlayTheirThrow();
    void keysDoNothingBetweenGames();
    void heldThrowKeyPlaysOneGame_data();
    void heldThrowKeyPlaysOneGame();
};

void TestKeyboard::throwKeysPlayTheirThrow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Throw>("player");
    QTest::newRow("K") << int(Qt::Key_K) << Throw::Rock;
    QTest::newRow("P") << int(Qt::Key_P) << Throw::Paper;
    QTest::newRow("N") << int(Qt::Key_N) << Throw::Scissors;
    QTest::newRow("1") << int(Qt::Key_1) << Throw::Rock;
    QTest::newRow("2") << int(Qt::Key_2) << Throw::Paper;
    QTest::newRow("3") << int(Qt::Key_3) << Throw::Scissors;
}

// A match from the keyboard: Tab to START, Enter, then the throw's key plays that throw, and
// the computer's picture is named after its throw for a screen reader.
void TestKeyboard::throwKeysPlayTheirThrow()
{
    QFETCH(int, key);
    QFETCH(Throw, player);
    w->control<TCSpinEdit>("CSpinEdit1")->setValue(2);

    auto* start = w->control<QPushButton>("Button1");
    w->control<QWidget>("CSpinEdit1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Return);
    QVERIFY(Form1->Timer1->isEnabled());
    Form1->Timer1->tick();

    const Throw computer = GameWindows::nextComputerThrow();
    QTest::keyClick(start, Qt::Key(key));

    QCOMPARE(gamesPlayed, 1);
    QCOMPARE(w->control<TLabel>("Label3")->text(),
             QString::fromUtf8(OutcomeText(ResolveGame(player, computer))));
    const char* names[] = {"Kamień", "Papier", "Nożyce"};
    QAccessibleInterface* picture =
        QAccessible::queryAccessibleInterface(w->control<TImage>("Image1"));
    QCOMPARE(picture->text(QAccessible::Name), QString::fromUtf8(names[int(computer)]));
}

// The keys are the buttons': while the buttons are disabled a key plays nothing.
void TestKeyboard::keysDoNothingBetweenGames()
{
    auto* start = w->control<QPushButton>("Button1");
    start->setFocus();
    QTest::keyClick(start, Qt::Key_K);
    QCOMPARE(gamesPlayed, 0);

    QTest::keyClick(start, Qt::Key_Return);
    Form1->Timer1->tick();
    QTest::keyClick(start, Qt::Key_K);
    QTest::keyClick(start, Qt::Key_P);
    QCOMPARE(gamesPlayed, 1);
}

void TestKeyboard::heldThrowKeyPlaysOneGame_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<Repeat>("how");
    QTest::newRow("K, repeats Qt marks") << QKeyCombination(Qt::Key_K) << Repeat::Marked;
    QTest::newRow("K, repeats as X11 sends them") << QKeyCombination(Qt::Key_K) << Repeat::X11Pair;
    // Qt's shortcut takes the keypad's 3 as the 3.
    QTest::newRow("keypad 3, repeats as X11 sends them")
        << QKeyCombination(Qt::KeypadModifier, Qt::Key_3) << Repeat::X11Pair;
}

// One hold of K played a whole match: every repeat after a pause threw again.
void TestKeyboard::heldThrowKeyPlaysOneGame()
{
    QFETCH(QKeyCombination, key);
    QFETCH(Repeat, how);
    w->control<TCSpinEdit>("CSpinEdit1")->setValue(3);
    auto* start = w->control<QPushButton>("Button1");
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    Form1->Timer1->tick();

    sendKey(start, QEvent::KeyPress, key, false, 100);
    QCOMPARE(gamesPlayed, 1);
    QVERIFY(Form1->Timer1->isEnabled());
    Form1->Timer1->tick(); // the pause is over: the hands are alive
    // A four-second hold, at the X server's 25 repeats a second.
    for (ulong time = 760; time < 4000; time += 40)
        repeatKey(start, key, how, time);
    QCOMPARE(gamesPlayed, 1);
    QVERIFY(!Form1->Timer1->isEnabled());

    sendKey(start, QEvent::KeyRelease, key, false, 4010);
    sendKey(start, QEvent::KeyPress, key, false, 4300);
    QCOMPARE(gamesPlayed, 2);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
