// SPDX-License-Identifier: MIT
// The guard that keeps keys meant for the window behind from answering a box that has just come
// up, on Qt's real message box and through Qt's whole key path (shortcuts, mnemonics, buttons).
#include "TypeAheadGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

class TestTypeAhead : public QObject {
    Q_OBJECT

private slots:
    void keysMeantForTheWindowBehind_data();
    void keysMeantForTheWindowBehind();
};

void TestTypeAhead::keysMeantForTheWindowBehind_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<int>("answer"); // the button taken, or 0 for none

    // N is the mnemonic of No ("Nie"), and Qt's box takes it without Alt.
    QTest::newRow("N as the box comes up") << true << int(Qt::Key_N) << false << false << 0;
    QTest::newRow("N held") << true << int(Qt::Key_N) << true << true << 0;
    QTest::newRow("Enter as the box comes up")
        << true << int(Qt::Key_Return) << false << false << 0;
    QTest::newRow("Space as the box comes up") << true << int(Qt::Key_Space) << false << false << 0;
    QTest::newRow("error box: Enter as it comes up")
        << false << int(Qt::Key_Return) << false << false << 0;
    QTest::newRow("error box: Enter held") << false << int(Qt::Key_Return) << true << true << 0;
    // Once settled a fresh press answers as ever.
    QTest::newRow("N later") << true << int(Qt::Key_N) << false << true << int(QMessageBox::No);
    QTest::newRow("Enter later") << true << int(Qt::Key_Return) << false << true
                                 << int(QMessageBox::Yes);
    QTest::newRow("error box: Enter later")
        << false << int(Qt::Key_Return) << false << true << int(QMessageBox::Ok);
}

void TestTypeAhead::keysMeantForTheWindowBehind()
{
    QFETCH(bool, question);
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(bool, settled);
    QFETCH(int, answer);

    QMessageBox box(QMessageBox::Question, QStringLiteral("Koniec Gry"), QStringLiteral("?"),
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    // A settled box is one whose settling time has passed; the other never settles here.
    TypeAheadGuard guard(&box, settled ? 0ms : 24h);

    bool pressed = false;
    QTimer::singleShot(0, this, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&box));
        const QString text = key == Qt::Key_N       ? QStringLiteral("n")
                             : key == Qt::Key_Space ? QStringLiteral(" ")
                                                    : QStringLiteral("\r");
        qt_handleKeyEvent(box.windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, text,
                          autoRepeat);
        qt_handleKeyEvent(box.windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, text,
                          autoRepeat);
        pressed = true;
        if (answer)
            return; // the box's own answer ends exec
        // A mnemonic clicks its button a moment later; the button is down until then.
        for (QAbstractButton* button : box.buttons())
            QVERIFY2(!button->isDown(), qPrintable(button->text()));
        QVERIFY(box.isVisible());
        box.done(-1);
    });
    const int result = box.exec();
    QVERIFY(pressed);
    QCOMPARE(result, answer ? answer : -1);
}

QTEST_MAIN(TestTypeAhead)
#include "tst_typeahead.moc"
