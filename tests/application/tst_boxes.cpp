// SPDX-License-Identifier: MIT
// The real message boxes: over the window in view and inside its monitor, Yes the default
// whatever the theme's button order, answered only with a button, and deaf to the keys that act
// in the window whose click opened them. Two screens side by side, from the offscreen platform's
// configuration, each with a panel.
#include "Focus.h"
#include "HeldKeys.h"
#include "ScriptedApplication.h"
#include "WorkArea.h"

#include "Application.h"
#include "Clicks.h"
#include "Forms.h"
#include "SpeedButton.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// The box a row opens: the verdict question from a throw, the error box of a throw's failure, or
// the close confirmation that no throw opens.
enum class Box { Verdict, Error, Close };

// How the row's box comes: by a throw, the verdict of one that plays or the error box of one that
// fails; or by closing the window. Taken whole by a switch, so a box the test does not know
// cannot be written in a row.
struct Opening {
    bool byThrow;
    bool throwFails;
};

Opening openingOf(Box box)
{
    switch (box) {
    case Box::Verdict:
        return {true, false};
    case Box::Error:
        return {true, true};
    case Box::Close:
        return {false, false};
    }
    Q_UNREACHABLE();
    return {};
}
// Whose words the buttons carry: Qt's Polish or English, or a throw key's letter as Yes and OK.
enum class Buttons { Polish, English, ThrowLetter };
// How the keys come: all at once; held since before the box came (marked repeats, or X11's
// release and press pairs); the first pressed in the box and repeated once; at the pace of play;
// or no key, the window manager's close.
enum class How { AtOnce, Held, HeldX11, FirstHeld, FirstHeldX11, Paced, WindowManagersClose };

// Where a box's frame lies along one axis: its centre, its start or its end (one past its last
// pixel) at a given coordinate.
struct Along {
    enum Edge { Centre, Start, End } edge;
    int at;
};

constexpr QKeyCombination kThrowKeys[] = {Qt::Key_K,
                                          Qt::Key_P,
                                          Qt::Key_N,
                                          Qt::Key_1,
                                          Qt::Key_2,
                                          Qt::Key_3,
                                          QKeyCombination(Qt::KeypadModifier, Qt::Key_3)};

// The box in front once it has the keys; null if none comes.
QMessageBox* activeBox(const QWidget* behind = nullptr)
{
    QMessageBox* box = nullptr;
    const bool came = QTest::qWaitFor([&] {
        box = qobject_cast<QMessageBox*>(QApplication::activeWindow());
        return box && box != behind;
    });
    return came ? box : nullptr;
}

// Keeps the standard button that answers the box; a box that the test closes leaves NoButton.
void recordAnswer(QMessageBox* box, int& taken)
{
    QObject::connect(box, &QDialog::finished, box, [&taken](int result) {
        if (result != -1)
            taken = result;
    });
}

// Qt's buttons with a throw key's letter as the Yes and the OK button's own: "&K" takes K as Qt's
// Polish "&Nie" takes N. A box that took a throw key would answer at once.
class ThrowLetterButtons : public QTranslator {
public:
    explicit ThrowLetterButtons(QChar letter) : m_text(u'&' + QString(letter)) {}

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return qstrcmp(context, "QPlatformTheme") == 0 &&
                       (qstrcmp(source, "&Yes") == 0 || qstrcmp(source, "OK") == 0)
                   ? m_text
                   : QString();
    }

private:
    QString m_text;
};

// The layout of a desktop's theme: GNOME, XFCE and MATE have GTK's "No | Yes".
class ButtonLayoutStyle : public QProxyStyle {
public:
    explicit ButtonLayoutStyle(QDialogButtonBox::ButtonLayout layout)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))), m_layout(layout)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        return hint == SH_DialogButtonLayout
                   ? m_layout
                   : QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    QDialogButtonBox::ButtonLayout m_layout;
};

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

} // namespace

Q_DECLARE_METATYPE(QDialogButtonBox::ButtonLayout)
Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(Buttons)
Q_DECLARE_METATYPE(How)
Q_DECLARE_METATYPE(Along)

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

    void overTheWindowInView_data();
    void overTheWindowInView();
    void yesIsTheDefault_data();
    void yesIsTheDefault();
    void showsTheIconOfItsKind_data();
    void showsTheIconOfItsKind();
    void keysInTheBoxes_data();
    void keysInTheBoxes();
    void aBoxOfATimerDuringTheVerdictTakesK();
    void theTextIsNoControlToAReader();
};

void TestBoxes::overTheWindowInView_data()
{
    QTest::addColumn<QRect>("window"); // where the window in view is; none when empty
    QTest::addColumn<Along>("x");      // where the box's frame comes, across
    QTest::addColumn<Along>("y");      // and down

    // The monitors' work areas: the left one's ends at 560 above a panel, the right one's
    // starts at 32 below one (main()).
    QTest::newRow("first monitor")
        << QRect(100, 50, 600, 200) << Along{Along::Centre, 400} << Along{Along::Centre, 150};
    QTest::newRow("second monitor, away from the pointer")
        << QRect(900, 50, 600, 200) << Along{Along::Centre, 1200} << Along{Along::Centre, 150};
    QTest::newRow("at the first monitor's right edge, beside the second")
        << QRect(700, 200, 100, 100) << Along{Along::End, 800} << Along{Along::Centre, 250};
    QTest::newRow("in the second monitor's bottom right corner")
        << QRect(1500, 520, 100, 80) << Along{Along::End, 1600} << Along{Along::End, 600};
    // A box near a panel stays in the work area, not under the panel.
    QTest::newRow("just above the first monitor's panel")
        << QRect(300, 525, 200, 30) << Along{Along::Centre, 400} << Along{Along::End, 560};
    QTest::newRow("just below the second monitor's panel")
        << QRect(1000, 36, 200, 30) << Along{Along::Centre, 1100} << Along{Along::Start, 32};
    QTest::newRow("no window") << QRect() << Along{Along::Centre, 400} << Along{Along::Centre, 280};
}

// Qt centres a box of no parent on the screen under the pointer, and a transient over its parent
// from the size the box had before it was laid out; the player looks at the window.
void TestBoxes::overTheWindowInView()
{
    QFETCH(QRect, window);
    QFETCH(Along, x);
    QFETCH(Along, y);
    QCOMPARE(QGuiApplication::screens().size(), 2);

    TForm form;
    if (!window.isEmpty()) {
        form.setGeometry(window);
        QVERIFY(showActive(&form));
        // The row's window as the row has it, where the box's place was worked out.
        QCOMPARE(form.geometry(), window);
    }

    QRect placed;
    QWindow* transientParent = nullptr;
    QTimer::singleShot(0, this, [&] {
        QMessageBox* box = activeBox();
        QVERIFY(box);
        placed = box->frameGeometry();
        transientParent = box->windowHandle()->transientParent();
        box->button(QMessageBox::Yes)->click();
    });
    Application->MessageBox(QStringLiteral("Niestety przegrałes! Czy chcesz rozpocząc nową grę ?"),
                            QStringLiteral("Koniec Gry"), MB_YESNO | MB_ICONQUESTION);

    QCOMPARE(transientParent, window.isEmpty() ? nullptr : form.windowHandle());
    // A centre is taken to the pixel: the box and the window may differ by one in their halves.
    const auto lies = [](Along along, int start, int length) {
        switch (along.edge) {
        case Along::Centre:
            return std::abs(2 * start + length - 2 * along.at) <= 2;
        case Along::Start:
            return start == along.at;
        case Along::End:
            return start + length == along.at;
        }
        return false;
    };
    QVERIFY2(lies(x, placed.x(), placed.width()) && lies(y, placed.y(), placed.height()),
             qPrintable(QDebug::toString(placed)));
}

void TestBoxes::yesIsTheDefault_data()
{
    QTest::addColumn<QDialogButtonBox::ButtonLayout>("layout");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("answer"); // what Enter takes, the focused button

    const int question = MB_YESNO | MB_ICONQUESTION;
    QTest::newRow("question, GTK's layout (GNOME, XFCE, MATE)")
        << QDialogButtonBox::GnomeLayout << question << int(QMessageBox::Yes);
    QTest::newRow("question, KDE's layout")
        << QDialogButtonBox::KdeLayout << question << int(QMessageBox::Yes);
    QTest::newRow("error box, GTK's layout")
        << QDialogButtonBox::GnomeLayout << (MB_OK | MB_ICONERROR) << int(QMessageBox::Ok);
}

// Under GNOME Qt laid the question out "No | Yes" with the focus on No: Enter at the verdict
// ended the game. The buttons keep the theme's order.
void TestBoxes::yesIsTheDefault()
{
    QFETCH(QDialogButtonBox::ButtonLayout, layout);
    QFETCH(int, flags);
    QFETCH(int, answer);

    const QString style = QApplication::style()->name();
    QApplication::setStyle(new ButtonLayoutStyle(layout));
    const auto restore = qScopeGuard([&] { QApplication::setStyle(style); });
    TForm form;
    QVERIFY(showActive(&form));

    QWidget* focused = nullptr;
    bool inOrder = true;
    int taken = QMessageBox::NoButton;
    QTimer::singleShot(0, this, [&] {
        QPointer<QMessageBox> box = activeBox();
        QVERIFY(box);
        focused = QApplication::focusWidget();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            const bool yesFirst = yes->x() < box->button(QMessageBox::No)->x();
            inOrder = yesFirst == (layout != QDialogButtonBox::GnomeLayout &&
                                   layout != QDialogButtonBox::MacLayout);
        }
        recordAnswer(box, taken);
        pressKey(focused, Qt::Key_Return);
        if (box && !QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 2000))
            box->done(-1);
    });
    Application->MessageBox(QStringLiteral("?"), QStringLiteral("Koniec Gry"), flags);

    QVERIFY(focused);
    QCOMPARE(taken, answer);
    QVERIFY(inOrder);
}

void TestBoxes::showsTheIconOfItsKind_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<QMessageBox::Icon>("icon");

    QTest::newRow("verdict") << Box::Verdict << QMessageBox::Question;
    QTest::newRow("close confirmation") << Box::Close << QMessageBox::Question;
    QTest::newRow("error box") << Box::Error << QMessageBox::Critical;
}

// The player tells a question from an error by its icon, in the box Qt shows.
void TestBoxes::showsTheIconOfItsKind()
{
    QFETCH(Box, box);
    QFETCH(QMessageBox::Icon, icon);

    ThrowWindow window(openingOf(box).throwFails);
    QVERIFY(showActive(&window));
    std::optional<QMessageBox::Icon> shown;
    bool drawn = false;
    QTimer::singleShot(0, this, [&] {
        QPointer<QMessageBox> open = activeBox();
        if (!open)
            return;
        if (openingOf(box).byThrow)
            sendKey(QApplication::focusWidget(), QEvent::KeyRelease, Qt::Key_K, false, 0);
        shown = open->icon();
        drawn = !open->iconPixmap().isNull();
        if (open)
            open->done(-1);
    });
    if (!openingOf(box).byThrow)
        window.close();
    else
        sendKey(window.focusWidget(), QEvent::KeyPress, Qt::Key_K, false, 0);

    QVERIFY(shown);
    QCOMPARE(*shown, icon);
    QVERIFY(drawn);
}

void TestBoxes::keysInTheBoxes_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<How>("how");
    QTest::addColumn<int>("answer"); // the button taken, or NoButton

    const int none = QMessageBox::NoButton;
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const int ok = QMessageBox::Ok;

    // A throw key answers neither box a throw opens, although a button has its letter.
    for (const Box box : {Box::Verdict, Box::Error}) {
        const char* boxName = box == Box::Verdict ? "verdict" : "error";
        for (const QKeyCombination key : kThrowKeys) {
            const QByteArray name = QKeySequence(key).toString().toUtf8();
            for (const auto& [how, howName] :
                 {std::pair{How::AtOnce, "at once"}, std::pair{How::Held, "held"},
                  std::pair{How::HeldX11, "held, X11"}})
                QTest::addRow("%s %s %s", boxName, name.data(), howName)
                    << box << Buttons::ThrowLetter << QList<int>{key.toCombined()} << how << none;
        }
        // The pace of play: a throw's pause is 750 ms.
        QList<int> all;
        for (const QKeyCombination key : kThrowKeys)
            all.append(key.toCombined());
        QTest::addRow("%s: every throw key at 0.1, 0.8 and 1.5 s", boxName)
            << box << Buttons::ThrowLetter << all << How::Paced << none;
    }
    // Qt's Polish box takes N, with Shift as well, as its "Nie".
    const QList<int> n{Qt::Key_N};
    QTest::newRow("verdict N at once, Polish")
        << Box::Verdict << Buttons::Polish << n << How::AtOnce << none;
    QTest::newRow("verdict Shift+N at once, Polish")
        << Box::Verdict << Buttons::Polish
        << QList<int>{QKeyCombination(Qt::ShiftModifier, Qt::Key_N).toCombined()} << How::AtOnce
        << none;

    // Every other key as Qt means it.
    const QList<int> enter{Qt::Key_Return};
    const QList<int> tabEnter{Qt::Key_Tab, Qt::Key_Return};
    QTest::newRow("verdict Enter at once")
        << Box::Verdict << Buttons::Polish << enter << How::AtOnce << yes;
    QTest::newRow("verdict Space at once")
        << Box::Verdict << Buttons::Polish << QList<int>{Qt::Key_Space} << How::AtOnce << yes;
    QTest::newRow("verdict T (Tak) at once")
        << Box::Verdict << Buttons::Polish << QList<int>{Qt::Key_T} << How::AtOnce << yes;
    QTest::newRow("verdict Y (Yes) at once")
        << Box::Verdict << Buttons::English << QList<int>{Qt::Key_Y} << How::AtOnce << yes;
    QTest::newRow("verdict Tab, then Space")
        << Box::Verdict << Buttons::Polish << QList<int>{Qt::Key_Tab, Qt::Key_Space} << How::AtOnce
        << no;
    QTest::newRow("verdict Tab, then Enter")
        << Box::Verdict << Buttons::Polish << tabEnter << How::AtOnce << no;
    QTest::newRow("error Enter at once")
        << Box::Error << Buttons::Polish << enter << How::AtOnce << ok;
    QTest::newRow("error Space at once")
        << Box::Error << Buttons::Polish << QList<int>{Qt::Key_Space} << How::AtOnce << ok;
    // A held Tab moves on at every repeat: two moves, from Yes back to Yes.
    QTest::newRow("close Tab held, then Enter")
        << Box::Close << Buttons::Polish << tabEnter << How::FirstHeld << yes;
    QTest::newRow("close Tab held, X11, then Enter")
        << Box::Close << Buttons::Polish << tabEnter << How::FirstHeldX11 << yes;

    // The question needs an answer; Escape closes the error box as its OK.
    const QList<int> escape{Qt::Key_Escape};
    QTest::newRow("verdict Escape")
        << Box::Verdict << Buttons::Polish << escape << How::AtOnce << none;
    QTest::newRow("verdict, the window manager's close")
        << Box::Verdict << Buttons::Polish << QList<int>{} << How::WindowManagersClose << none;
    QTest::newRow("error Escape") << Box::Error << Buttons::Polish << escape << How::AtOnce << ok;

    // Held since before the box: not pressed for it.
    QTest::newRow("verdict Enter held")
        << Box::Verdict << Buttons::Polish << enter << How::Held << none;
    QTest::newRow("verdict Enter held, X11")
        << Box::Verdict << Buttons::Polish << enter << How::HeldX11 << none;

    // A box that no throw opened keeps every key, N for "Nie" included.
    QTest::newRow("close N at once") << Box::Close << Buttons::Polish << n << How::AtOnce << no;
    QTest::newRow("close N in English") << Box::Close << Buttons::English << n << How::AtOnce << no;
    QTest::newRow("close N held, X11")
        << Box::Close << Buttons::Polish << n << How::HeldX11 << none;
}

// The throw keys never answer the two boxes a throw opens, at any pace or held; every other key
// acts at once as Qt's box means it. Qt's real box, opened by a throw key through the real
// message box of the application object.
void TestBoxes::keysInTheBoxes()
{
    QFETCH(Box, box);
    QFETCH(Buttons, buttons);
    QFETCH(QList<int>, keys);
    QFETCH(How, how);
    QFETCH(int, answer);

    // The throw that opens the box is the row's own key, held or pressed again.
    const QKeyCombination first =
        keys.isEmpty() ? QKeyCombination(Qt::Key_K) : QKeyCombination::fromCombined(keys.first());
    const QKeyCombination opener =
        std::find(std::begin(kThrowKeys), std::end(kThrowKeys), first) != std::end(kThrowKeys)
            ? first
            : QKeyCombination(Qt::Key_K);

    QTranslator polish;
    ThrowLetterButtons throwLetter(QChar(char16_t(opener.key())));
    switch (buttons) {
    case Buttons::Polish:
        QVERIFY(polish.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&polish);
        break;
    case Buttons::ThrowLetter:
        QCoreApplication::installTranslator(&throwLetter);
        break;
    case Buttons::English:
        break;
    }
    ThrowWindow window(openingOf(box).throwFails);
    QVERIFY(showActive(&window));

    bool opened = false;
    bool stillOpen = false;
    bool buttonDown = false;
    int taken = QMessageBox::NoButton;
    QTimer::singleShot(0, this, [&] {
        QPointer<QMessageBox> open = activeBox();
        if (!open)
            return;
        opened = true;
        recordAnswer(open, taken);
        const auto gone = [&] { return !open || !open->isVisible(); };
        // A letter clicks its button a moment later; the button is down until then.
        const auto anyDown = [&] {
            for (QAbstractButton* button : open->buttons())
                buttonDown = buttonDown || button->isDown();
        };
        if (openingOf(box).byThrow)
            sendKey(QApplication::focusWidget(), QEvent::KeyRelease, opener, false, 0);
        const auto pressAll = [&](qsizetype from) {
            for (const int key : keys.mid(from)) {
                if (!gone())
                    pressKey(QApplication::focusWidget(), QKeyCombination::fromCombined(key));
            }
        };
        const Repeat repeat =
            how == How::HeldX11 || how == How::FirstHeldX11 ? Repeat::X11Pair : Repeat::Marked;
        switch (how) {
        case How::Paced:
            for (const int ms : {100, 700, 700}) {
                QTest::qWait(ms);
                pressAll(0);
                if (!gone())
                    anyDown();
            }
            break;
        case How::AtOnce:
            pressAll(0);
            break;
        case How::WindowManagersClose:
            open->windowHandle()->close();
            break;
        case How::FirstHeld:
        case How::FirstHeldX11:
            // Pressed in the box, repeated once, let go.
            sendKey(QApplication::focusWidget(), QEvent::KeyPress, first, false, 1000);
            repeatKey(QApplication::focusWidget(), first, repeat, 1500);
            sendKey(QApplication::focusWidget(), QEvent::KeyRelease, first, false, 1510);
            pressAll(1);
            break;
        case How::Held:
        case How::HeldX11:
            for (ulong time = 1000; time < 1200 && !gone(); time += 40)
                repeatKey(QApplication::focusWidget(), first, repeat, time);
            break;
        }
        if (gone())
            return;
        anyDown();
        stillOpen = answer == QMessageBox::NoButton ? true : !QTest::qWaitFor(gone, 2000);
        if (stillOpen && !gone())
            open->done(-1);
    });
    if (!openingOf(box).byThrow)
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

// The click's keys end with what the click opened: a box that a timer opens while the verdict is
// open is no throw's, and takes K.
void TestBoxes::aBoxOfATimerDuringTheVerdictTakesK()
{
    ThrowLetterButtons letters(u'K');
    QCoreApplication::installTranslator(&letters);
    ThrowWindow window(false);
    QVERIFY(showActive(&window));

    int taken = QMessageBox::NoButton;
    bool verdictOpen = false;
    QTimer::singleShot(0, this, [&] {
        QPointer<QMessageBox> verdict = activeBox();
        if (!verdict)
            return;
        verdictOpen = true;
        sendKey(QApplication::focusWidget(), QEvent::KeyRelease, Qt::Key_K, false, 0);
        QTimer::singleShot(0, this, [&] {
            QPointer<QMessageBox> error = activeBox(verdict);
            if (!error)
                return;
            recordAnswer(error, taken);
            pressKey(QApplication::focusWidget(), Qt::Key_K);
            if (error && !QTest::qWaitFor([&] { return !error || !error->isVisible(); }, 2000))
                error->done(-1);
        });
        // A tick's failure, as the single-player window's timer might raise.
        m_app->application.ShowException(
            EFOpenError(QStringLiteral("Cannot open file Papier.bmp")));
        if (verdict)
            verdict->done(-1);
    });
    sendKey(window.focusWidget(), QEvent::KeyPress, Qt::Key_K, false, 0);

    QVERIFY(verdictOpen);
    QCOMPARE(taken, int(QMessageBox::Ok));
}

// Orca 51 reads an alert's text only from the labels a reader cannot focus: where the style let
// the mouse select the text (Fusion), the label was focusable, though no key reaches it, and the
// player never heard the verdict's question.
void TestBoxes::theTextIsNoControlToAReader()
{
    TForm form;
    QVERIFY(showActive(&form));
    const QString question = QStringLiteral("Remis! Czy chcesz rozpocząc nową grę ?");
    std::optional<QAccessible::State> read;
    QTimer::singleShot(0, this, [&] {
        QPointer<QMessageBox> box = activeBox();
        if (!box)
            return;
        const QList<QLabel*> labels = box->findChildren<QLabel*>();
        for (QLabel* label : labels)
            if (label->text() == question)
                read = QAccessible::queryAccessibleInterface(label)->state();
        box->done(-1);
    });
    Application->MessageBox(question, QStringLiteral("Koniec Gry"), MB_YESNO | MB_ICONQUESTION);

    QVERIFY(read);
    QVERIFY(!read->focusable);
    QVERIFY(!read->invisible);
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
    // A panel along the bottom of the left monitor and one along the top of the right.
    const QList<QScreen*> monitors = QGuiApplication::screens();
    if (monitors.size() != 2 || !setWorkArea(monitors[0], QRect(0, 0, 800, 560)) ||
        !setWorkArea(monitors[1], QRect(800, 32, 800, 568)))
        return 1;
    TestBoxes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boxes.moc"
