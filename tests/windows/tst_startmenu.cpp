// SPDX-License-Identifier: MIT
// The start menu: the way into the single-player window, the beta notice, and the exit.
#include "Focus.h"
#include "GameWindows.h"

#include "SpeedButton.h"
#include "SpinEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestStartMenu : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GameWindows> w;

    QPushButton* button(const char* name) const { return findControl<QPushButton>(Form2, name); }

private slots:
    void init()
    {
        w = std::make_unique<GameWindows>();
        Form2->show();
    }
    void cleanup() { w.reset(); }

    // The menu is the main window, shown alone; the single-player window exists hidden.
    void startsAsTheMainWindow()
    {
        QCOMPARE(w->application.MainForm(), Form2);
        QVERIFY(!Form1->isVisible());
        QCOMPARE(findControl<QLabel>(Form2, "Label1")->text(), QStringLiteral("TRALIKON"));
        QCOMPARE(button("Button1")->text(), QStringLiteral("SinglePlayer"));
        QCOMPARE(button("Button2")->text(), QStringLiteral("MultiPlayer"));
    }

    // The keyboard reaches both buttons: "SinglePlayer" has the focus first, Tab goes on to
    // "MultiPlayer" and back.
    void focusStartsOnSinglePlayerAndTabsToMultiPlayer()
    {
        QCOMPARE(focusOrder(Form2, 2), (QStringList{"Button1", "Button2", "Button1"}));
    }

    // "MultiPlayer" only shows the notice, every time, and changes nothing else.
    void multiPlayerShowsTheBetaNotice()
    {
        for (int i = 0; i < 2; ++i)
            button("Button2")->click();
        QCOMPARE(w->boxes.shown.size(), 2);
        for (const auto& box : w->boxes.shown) {
            QCOMPARE(box.text, QStringLiteral("Trwają testy beta"));
            QCOMPARE(box.caption, QStringLiteral("Multiplayer"));
            QCOMPARE(box.flags, MB_OK | MB_ICONINFORMATION);
        }
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isVisible());
    }

    // "SinglePlayer" swaps the menu for the game window; hiding is not closing.
    void singlePlayerOpensTheGameWindow()
    {
        button("Button1")->click();
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form2->isVisible());
        QVERIFY(!w->application.terminated());
        QVERIFY(w->boxes.shown.isEmpty());
    }

    // Closing the menu ends the application without a question, even with a match open.
    void closingTheMenuEndsWithoutAQuestion()
    {
        button("Button1")->click();
        w->control<TCSpinEdit>("CSpinEdit1")->setValue(3);
        w->control<QPushButton>("Button1")->click();
        Form1->Timer1->tick();
        w->control<TSpeedButton>("SpeedButton1")->click();
        QCOMPARE(gamesPlayed, 1); // one game of three: the match is open
        QVERIFY(Form2->close());
        QVERIFY(w->application.terminated());
        QVERIFY(w->boxes.shown.isEmpty());
    }
};

QTEST_MAIN(TestStartMenu)
#include "tst_startmenu.moc"
