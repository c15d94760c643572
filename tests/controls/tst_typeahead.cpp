// SPDX-License-Identifier: MIT
// The guard that keeps keys meant for the window behind from answering a box that has just come
// up, on Qt's real message box and through Qt's whole key path (shortcuts, mnemonics, buttons).
#include "TypeAheadGuard.h"

#include <QApplication>
#include <QKeyEvent>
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
    QTest::addColumn<QString>("how"); // "fresh", "repeat" (marked so), "pair" (X11's repeat)
    QTest::addColumn<bool>("settled");
    QTest::addColumn<int>("answer"); // the button taken, or 0 for none

    // N is the mnemonic of No ("Nie"), and Qt's box takes it without Alt.
    QTest::newRow("N as the box comes up") << true << int(Qt::Key_N) << "fresh" << false << 0;
    QTest::newRow("N held") << true << int(Qt::Key_N) << "repeat" << true << 0;
    // An X server repeats a held key as a release and a press of the same time, which Qt does
    // not always mark as a repeat.
    QTest::newRow("N held, as X11 repeats it") << true << int(Qt::Key_N) << "pair" << true << 0;
    QTest::newRow("Enter as the box comes up")
        << true << int(Qt::Key_Return) << "fresh" << false << 0;
    QTest::newRow("Space as the box comes up")
        << true << int(Qt::Key_Space) << "fresh" << false << 0;
    QTest::newRow("error box: Enter as it comes up")
        << false << int(Qt::Key_Return) << "fresh" << false << 0;
    QTest::newRow("error box: Enter held") << false << int(Qt::Key_Return) << "repeat" << true << 0;
    // Once settled a fresh press answers as ever.
    QTest::newRow("N later") << true << int(Qt::Key_N) << "fresh" << true << int(QMessageBox::No);
    QTest::newRow("Enter later") << true << int(Qt::Key_Return) << "fresh" << true
                                 << int(QMessageBox::Yes);
    QTest::newRow("error box: Enter later")
        << false << int(Qt::Key_Return) << "fresh" << true << int(QMessageBox::Ok);
}

void TestTypeAhead::keysMeantForTheWindowBehind()
{
    QFETCH(bool, question);
    QFETCH(int, key);
    QFETCH(QString, how);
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
        if (how == u"pair") {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            release.setTimestamp(1000);
            press.setTimestamp(1000);
            QApplication::sendEvent(QApplication::focusWidget(), &release);
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        } else {
            const bool repeat = how == u"repeat";
            qt_handleKeyEvent(box.windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, text,
                              repeat);
            qt_handleKeyEvent(box.windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, text,
                              repeat);
        }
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
