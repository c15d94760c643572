// SPDX-License-Identifier: MIT
// The form class: Enter on push buttons, placement on the screen, and what a screen reader gets.
#include "Focus.h"
#include "SeenBy.h"

#include "Forms.h"
#include "Image.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

class TestForms : public QObject {
    Q_OBJECT

private slots:
    void keysClickFocusedPushButton_data();
    void keysClickFocusedPushButton();
    void comesUpInsideTheScreen_data();
    void comesUpInsideTheScreen();
    void formIsFrameWithoutItsHiddenControls();
    void hiddenPictureHasNoName();
    void aDraggedWindowStaysWherePut();
};

void TestForms::keysClickFocusedPushButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << true << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true << 1;
    QTest::newRow("Return on a disabled button")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 0;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return)
                                 << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 0;
}

// Without this only Space plays: START and the start menu's buttons ignored Enter.
void TestForms::keysClickFocusedPushButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);

    TForm form;
    auto* edit = new QLineEdit(&form);
    auto* button = new QPushButton(QStringLiteral("START"), &form);
    button->move(0, 40);
    button->setAutoDefault(false);
    int clicked = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicked; });
    QVERIFY(showActive(&form));
    button->setFocus();
    button->setEnabled(enabled);

    QTest::keyClick(button, Qt::Key(key), modifiers);
    QCOMPARE(clicked, clicks);

    // Enter in an edit field is the field's, not a click of some button.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(clicked, clicks);
}

void TestForms::comesUpInsideTheScreen_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("shownAt");

    // The offscreen screen is 800 x 800.
    QTest::newRow("fits: exactly the form's position")
        << QPoint(343, 197) << QSize(400, 264) << QPoint(343, 197);
    QTest::newRow("fits at the very edge")
        << QPoint(400, 536) << QSize(400, 264) << QPoint(400, 536);
    QTest::newRow("off the right") << QPoint(562, 86) << QSize(469, 423) << QPoint(331, 86);
    QTest::newRow("off the bottom") << QPoint(10, 400) << QSize(469, 423) << QPoint(10, 377);
    QTest::newRow("off both") << QPoint(700, 700) << QSize(200, 200) << QPoint(600, 600);
    QTest::newRow("off the top left") << QPoint(-30, -5) << QSize(200, 200) << QPoint(0, 0);
    QTest::newRow("larger than the screen") << QPoint(122, 150) << QSize(900, 900) << QPoint(0, 0);
}

// At scale 2 on a 1280 x 1024 screen the start menu came up partly off the screen.
void TestForms::comesUpInsideTheScreen()
{
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QPoint, shownAt);
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));

    TForm form;
    form.resize(size);
    form.move(position);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.pos(), shownAt);
}

// The game places a window inside the screen when it comes up, and once more when its frame is
// first known; after that the window is the player's. Placing it again at a later move took
// back a window the player had dragged partly off the screen.
void TestForms::aDraggedWindowStaysWherePut()
{
    TForm form;
    form.resize(300, 200);
    form.move(100, 100);
    int moves = 0;
    QPoint movedTo;
    SeenBy moved(&form, [&](QEvent* event) {
        if (event->type() == QEvent::Move) {
            ++moves;
            movedTo = static_cast<QMoveEvent*>(event)->pos();
        }
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(QTest::qWaitFor([&] { return form.frameGeometry() != form.geometry(); }));
    // A window manager moves a window when it frames it; the offscreen platform does not, so the
    // test makes that move.
    moves = 0;
    form.move(120, 110);
    QVERIFY(QTest::qWaitFor([&] { return moves > 0; }));
    QCOMPARE(form.pos(), QPoint(120, 110));

    // Dragged so that most of it is off the bottom right of the 800 x 800 screen.
    const QPoint dropped(650, 700);
    moves = 0;
    form.move(dropped);
    QVERIFY(QTest::qWaitFor([&] { return moves > 0; }));
    QCOMPARE(movedTo, dropped);
    QCOMPARE(form.pos(), dropped);
}

// A screen reader must hear a window, not a filler, and never the controls nobody can see.
void TestForms::formIsFrameWithoutItsHiddenControls()
{
    TForm form;
    form.setAccessibleName(QStringLiteral("Tralikon – gra z komputerem"));
    auto* shown = new QPushButton(QStringLiteral("START"), &form);
    auto* hidden = new QPushButton(QStringLiteral("RESET"), &form);
    hidden->setProperty("accessibleHidden", true);
    hidden->setVisible(false);
    auto* last = new QFrame(&form);

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Tralikon – gra z komputerem"));
    QCOMPARE(window->childCount(), 2);
    QCOMPARE(window->child(0)->object(), shown);
    QCOMPARE(window->child(1)->object(), last);
    // A panel, not a second window.
    QCOMPARE(window->child(1)->role(), QAccessible::Pane);
    QCOMPARE(window->indexOfChild(window->child(1)), 1);
    QCOMPARE(window->indexOfChild(QAccessible::queryAccessibleInterface(hidden)), -1);
}

// The computer's picture stays loaded while hidden; a reader must not announce an old throw.
void TestForms::hiddenPictureHasNoName()
{
    QWidget window;
    auto* image = new TImage(&window);
    image->setAccessibleName(QStringLiteral("Kamień"));
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(image);
    QVERIFY(picture);
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Kamień"));

    image->setVisible(false);
    QCOMPARE(picture->text(QAccessible::Name), QString());
    image->setVisible(true);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Kamień"));
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
