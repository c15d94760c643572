// SPDX-License-Identifier: MIT
// The real message boxes: on the monitor of the window in view, and deaf to keys typed ahead
// for that window. Two screens side by side, from the offscreen platform's configuration.
#include "ScriptedApplication.h"

#include "Application.h"
#include "Forms.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <optional>

class TestBoxes : public QObject {
    Q_OBJECT

    std::optional<ScriptedApplication> m_app;

private slots:
    void init()
    {
        m_app.emplace();
        m_app->application.setMessageBoxPresenter({}); // the real boxes
    }
    void cleanup() { m_app.reset(); }

    void onTheMonitorOfTheWindowInView_data();
    void onTheMonitorOfTheWindowInView();
    void typedAheadKeyDoesNotAnswer();
};

void TestBoxes::onTheMonitorOfTheWindowInView_data()
{
    QTest::addColumn<int>("monitor");
    QTest::newRow("first") << 0;
    QTest::newRow("second, away from the pointer") << 1;
}

// Qt centres a box of no parent on the screen under the pointer; the player looks at the window.
void TestBoxes::onTheMonitorOfTheWindowInView()
{
    QFETCH(int, monitor);
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QScreen* inView = screens[monitor];

    TForm form;
    form.resize(300, 200);
    form.move(inView->availableGeometry().topLeft() + QPoint(50, 50));
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QRect placed;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        placed = box->frameGeometry();
        box->button(QMessageBox::Yes)->click();
    });
    Application->MessageBox(QStringLiteral("?"), QStringLiteral("Koniec Gry"),
                            MB_YESNO | MB_ICONQUESTION);
    const QPoint middle = inView->availableGeometry().center();
    QVERIFY2(inView->availableGeometry().contains(placed), qPrintable(QDebug::toString(placed)));
    QVERIFY(qAbs(placed.center().x() - middle.x()) <= 1);
}

// N, the mnemonic of No, pressed again as the verdict comes up leaves the question open; the
// box's own buttons still answer it.
void TestBoxes::typedAheadKeyDoesNotAnswer()
{
    bool pressed = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowActive(box));
        qt_handleKeyEvent(box->windowHandle(), QEvent::KeyPress, Qt::Key_N, Qt::NoModifier,
                          QStringLiteral("n"));
        qt_handleKeyEvent(box->windowHandle(), QEvent::KeyRelease, Qt::Key_N, Qt::NoModifier,
                          QStringLiteral("n"));
        for (QAbstractButton* button : box->buttons())
            QVERIFY2(!button->isDown(), qPrintable(button->text()));
        pressed = true;
        box->button(QMessageBox::Yes)->click();
    });
    QCOMPARE(Application->MessageBox(QStringLiteral("?"), QStringLiteral("Koniec Gry"),
                                     MB_YESNO | MB_ICONQUESTION),
             int(IDYES));
    QVERIFY(pressed);
}

int main(int argc, char* argv[])
{
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600},
        {"name": "right", "x": 800, "y": 0, "width": 800, "height": 600}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication application(argc, argv);
    TestBoxes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boxes.moc"
