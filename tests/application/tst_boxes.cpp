// SPDX-License-Identifier: MIT
// The real message boxes: on the monitor of the window in view, and deaf to the keys that act in
// the window whose click opened them. Two screens side by side, from the offscreen platform's
// configuration.
#include "HeldKeys.h"
#include "ScriptedApplication.h"

#include "Application.h"
#include "Clicks.h"
#include "Forms.h"
#include "SpeedButton.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>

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
    void keysInTheBoxes_data();
    void keysInTheBoxes();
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

constexpr QKeyCombination kThrowKeys[] = {Qt::Key_K,
                                          Qt::Key_P,
                                          Qt::Key_N,
                                          Qt::Key_1,
                                          Qt::Key_2,
                                          Qt::Key_3,
                                          QKeyCombination(Qt::KeypadModifier, Qt::Key_3)};

// A window with the throw buttons' keys whose throw opens a box as the single-player window's
// does: the verdict question from inside the click, or the error box of the exception that
// escapes it. Closing it asks as the game windows do.
class ThrowWindow : public TForm {
    Q_OBJECT

public:
    explicit ThrowWindow(bool errorBox)
    {
        const QStringList keys[] = {{QStringLiteral("K"), QStringLiteral("1")},
                                    {QStringLiteral("P"), QStringLiteral("2")},
                                    {QStringLiteral("N"), QStringLiteral("3")}};
        for (int i = 0; i < 3; ++i) {
            auto* button = new TSpeedButton(this);
            button->setGeometry(10 + 80 * i, 10, 73, 73);
            button->setKeys(keys[i]);
            OnClick(button, [errorBox](QObject*) {
                if (errorBox)
                    throw EFOpenError(QStringLiteral("Cannot open file Kamien.bmp"));
                Application->MessageBox(QStringLiteral("Remis! Czy chcesz rozpocząc nową grę ?"),
                                        QStringLiteral("Koniec Gry"), MB_YESNO | MB_ICONQUESTION);
            });
        }
        (new QPushButton(QStringLiteral("START"), this))->move(10, 100);
        OnClose = [](QObject*, TCloseAction& action) {
            Application->MessageBox(QStringLiteral("Nie chcesz już grać w Tralikona ? :("),
                                    QStringLiteral("Zamykanie programu"),
                                    MB_YESNO | MB_ICONQUESTION);
            action = TCloseAction::caNone;
        };
    }
};

void TestBoxes::keysInTheBoxes_data()
{
    QTest::addColumn<QString>("box"); // "verdict", "error" or "close"
    QTest::addColumn<bool>("polish"); // with Qt's Polish translation: "&Tak", "&Nie"
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("how"); // "at once", "held", "held, X11", "paced"
    QTest::addColumn<int>("answer");  // the button taken, or NoButton

    const int none = QMessageBox::NoButton;
    QList<int> all;
    for (const QKeyCombination key : kThrowKeys)
        all.append(key.toCombined());

    for (const QString& box : {QStringLiteral("verdict"), QStringLiteral("error")}) {
        for (const QKeyCombination key : kThrowKeys) {
            const QByteArray name = (box + u' ' + QKeySequence(key).toString()).toUtf8();
            for (const char* how : {"at once", "held", "held, X11"})
                QTest::addRow("%s %s", name.data(), how)
                    << box << true << QList<int>{key.toCombined()} << how << none;
        }
        // The pace of play: a throw's pause is 750 ms.
        QTest::addRow("%s: every throw key at 0.1, 0.8 and 1.5 s", qPrintable(box))
            << box << true << all << "paced" << none;
    }

    // The box takes N with Shift as its "Nie" as well.
    QTest::newRow("verdict Shift+N at once")
        << "verdict" << true
        << QList<int>{QKeyCombination(Qt::ShiftModifier, Qt::Key_N).toCombined()} << "at once"
        << none;

    const int yes = QMessageBox::Yes;
    const QList<int> enter{Qt::Key_Return};
    QTest::newRow("verdict Enter at once") << "verdict" << true << enter << "at once" << yes;
    QTest::newRow("verdict Space at once")
        << "verdict" << true << QList<int>{Qt::Key_Space} << "at once" << yes;
    QTest::newRow("verdict T (Tak) at once")
        << "verdict" << true << QList<int>{Qt::Key_T} << "at once" << yes;
    QTest::newRow("verdict Y (Yes) at once")
        << "verdict" << false << QList<int>{Qt::Key_Y} << "at once" << yes;
    QTest::newRow("verdict Tab, then Space")
        << "verdict" << true << QList<int>{Qt::Key_Tab, Qt::Key_Space} << "at once"
        << int(QMessageBox::No);
    QTest::newRow("verdict Tab, then Enter")
        << "verdict" << true << QList<int>{Qt::Key_Tab, Qt::Key_Return} << "at once"
        << int(QMessageBox::No);
    QTest::newRow("verdict Escape")
        << "verdict" << true << QList<int>{Qt::Key_Escape} << "at once" << none;
    // Held since before the box: not pressed for it.
    QTest::newRow("verdict Enter held") << "verdict" << true << enter << "held" << none;
    QTest::newRow("verdict Enter held, X11") << "verdict" << true << enter << "held, X11" << none;
    const int ok = QMessageBox::Ok;
    QTest::newRow("error Enter at once") << "error" << true << enter << "at once" << ok;
    QTest::newRow("error Space at once")
        << "error" << true << QList<int>{Qt::Key_Space} << "at once" << ok;

    // A box that no throw opened keeps every key, N for "Nie" included.
    const QList<int> n{Qt::Key_N};
    QTest::newRow("close N at once") << "close" << true << n << "at once" << int(QMessageBox::No);
    QTest::newRow("close N in English")
        << "close" << false << n << "at once" << int(QMessageBox::No);
    QTest::newRow("close N held, X11") << "close" << true << n << "held, X11" << none;
}

// The throw keys never answer the two boxes a throw opens, at any pace or held; every other key
// answers them at once. Qt's real box, opened by a throw key through the real showMessageBox.
void TestBoxes::keysInTheBoxes()
{
    QFETCH(QString, box);
    QFETCH(bool, polish);
    QFETCH(QList<int>, keys);
    QFETCH(QString, how);
    QFETCH(int, answer);

    QTranslator translation;
    if (polish) {
        QVERIFY(translation.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"),
                                 QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&translation);
    }
    ThrowWindow window(box == u"error");
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The throw that opens the box is the row's own key, held or pressed again.
    const QKeyCombination first = QKeyCombination::fromCombined(keys.first());
    const QKeyCombination opener =
        std::find(std::begin(kThrowKeys), std::end(kThrowKeys), first) != std::end(kThrowKeys)
            ? first
            : QKeyCombination(Qt::Key_K);
    bool opened = false;
    bool stillOpen = false;
    bool buttonDown = false;
    int taken = QMessageBox::NoButton;
    QTimer::singleShot(0, this, [&] {
        QPointer<QMessageBox> open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!open || !QTest::qWaitForWindowActive(open))
            return;
        opened = true;
        connect(
            open, &QMessageBox::buttonClicked, this,
            [&taken, box = open.data()](QAbstractButton* b) { taken = box->standardButton(b); });
        const auto gone = [&] { return !open || !open->isVisible(); };
        // A letter clicks its button a moment later; the button is down until then.
        const auto anyDown = [&] {
            for (QAbstractButton* button : open->buttons())
                buttonDown = buttonDown || button->isDown();
        };
        if (box != u"close")
            sendKey(QApplication::focusWidget(), QEvent::KeyRelease, opener, false, 0);
        const auto pressAll = [&] {
            for (const int key : keys) {
                if (!gone())
                    pressKey(QApplication::focusWidget(), QKeyCombination::fromCombined(key));
            }
        };
        if (how == u"paced") {
            for (const int ms : {100, 700, 700}) {
                QTest::qWait(ms);
                pressAll();
                if (!gone())
                    anyDown();
            }
        } else if (how == u"at once") {
            pressAll();
        } else {
            for (ulong time = 1000; time < 1200 && !gone(); time += 40)
                repeatKey(QApplication::focusWidget(), first,
                          how == u"held" ? Repeat::Marked : Repeat::X11Pair, time);
        }
        if (gone())
            return;
        anyDown();
        stillOpen = answer == QMessageBox::NoButton ? true : !QTest::qWaitFor(gone, 2000);
        if (stillOpen && !gone())
            open->done(-1);
    });
    if (box == u"close")
        window.close();
    else
        sendKey(window.focusWidget(), QEvent::KeyPress, opener, false, 0);

    QVERIFY(opened);
    QCOMPARE(taken, answer);
    if (answer == QMessageBox::NoButton) {
        QVERIFY(stillOpen);
        QVERIFY(!buttonDown);
    }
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
