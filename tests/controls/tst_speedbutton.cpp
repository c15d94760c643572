// SPDX-License-Identifier: MIT
#include "Focus.h"
#include "HeldKeys.h"

#include "Clicks.h"
#include "Forms.h"
#include "KeyRules.h"
#include "OnScreen.h"
#include "SpeedButton.h"
#include "SpinEdit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kFace = 73;
constexpr int kGlyph = 21;
// Where the glyph's top-left corner lands when it is centred on the face.
constexpr int kOrigin = (kFace - kGlyph) / 2;

// A white glyph with a red square in the middle and a blue top-left corner: white is the
// background because it is the bottom-left colour, blue is not although it is in a corner.
QPixmap fixtureGlyph()
{
    QImage image(kGlyph, kGlyph, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 7; y < 14; ++y)
        for (int x = 7; x < 14; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    image.setPixel(0, 0, qRgb(0, 0, 255));
    return QPixmap::fromImage(image);
}

// The button as it is drawn, with or without the glyph.
QImage drawn(bool withGlyph, bool enabled)
{
    TSpeedButton button;
    button.resize(kFace, kFace);
    if (withGlyph)
        button.setGlyph(fixtureGlyph());
    button.setEnabled(enabled);
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What can change on a throw button, and the window that shows it.
struct Look {
    bool enabled = true;
    bool down = false;
    QColor face;
    bool plainGlyph = false;

    // Sets every part of the look on the button, or only those that differ from `before`, as the
    // window would change them.
    void apply(TSpeedButton& button, const Look* before = nullptr) const
    {
        if (!before || before->plainGlyph != plainGlyph) {
            QPixmap glyph = fixtureGlyph();
            if (plainGlyph)
                glyph.fill(Qt::white);
            button.setGlyph(glyph);
        }
        if (face.isValid() && (!before || before->face != face)) {
            QPalette palette = button.palette();
            palette.setColor(QPalette::Button, face);
            button.setPalette(palette);
        }
        button.setEnabled(enabled);
        button.setDown(down);
    }
};

// A window holding one button, in the look given.
struct ButtonWindow {
    QWidget window;
    TSpeedButton* button = new TSpeedButton(&window);

    explicit ButtonWindow(const Look& look)
    {
        window.resize(kFace + 20, kFace + 20);
        button->setGeometry(10, 10, kFace, kFace);
        look.apply(*button);
    }
    QImage drawn() { return drawnAfresh(window); }
};

bool isGrey(QRgb pixel)
{
    return qAbs(qRed(pixel) - qGreen(pixel)) <= 8 && qAbs(qGreen(pixel) - qBlue(pixel)) <= 8;
}

} // namespace

class TestSpeedButton : public QObject {
    Q_OBJECT

    // The watch of held keys that the application object makes: X's unmarked repeats.
    KeyRules m_keyRules;

private slots:
    void glyphBackgroundShowsFace_data();
    void glyphBackgroundShowsFace();
    void disabledShowsGreyedGlyph();
    void disabledLookFollowsNewGlyph();
    void lookFollowsEveryChange();
    void lookOnFormFollowsWhatIsBeneath();
    void glyphFromFileIsReadWhenNeeded();
    void disabledIgnoresClicks();
    void clickLeavesFocusAlone();
    void keysClickAtOnceWhileEnabled_data();
    void keysClickAtOnceWhileEnabled();
    void heldKeyClicksOnce_data();
    void heldKeyClicksOnce();
    void heldKeysStillRepeatInEdits_data();
    void heldKeysStillRepeatInEdits();
};

void TestSpeedButton::glyphBackgroundShowsFace_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled") << true;
    QTest::newRow("disabled") << false;
}

// The photographs sit on white; a button that drew the white would show a white square on the
// face, and one keyed on the top-left pixel would lose the wrong colour.
void TestSpeedButton::glyphBackgroundShowsFace()
{
    QFETCH(bool, enabled);
    const QImage face = drawn(false, enabled);
    const QImage button = drawn(true, enabled);

    for (const QPoint glyphPoint : {QPoint(0, kGlyph - 1), QPoint(kGlyph - 1, kGlyph - 1),
                                    QPoint(kGlyph - 1, 0), QPoint(3, 10)}) {
        const QPoint at = glyphPoint + QPoint(kOrigin, kOrigin);
        QCOMPARE(QColor(button.pixel(at)), QColor(face.pixel(at)));
    }
    const QPoint corner(kOrigin, kOrigin);
    QVERIFY(button.pixel(corner) != face.pixel(corner));
    if (enabled) {
        QCOMPARE(QColor(button.pixel(corner)), QColor(Qt::blue));
        QCOMPARE(QColor(button.pixel(kOrigin + 10, kOrigin + 10)), QColor(Qt::red));
        // Centred: the red square's edges sit where centring puts them.
        QCOMPARE(QColor(button.pixel(kOrigin + 7, kOrigin + 7)), QColor(Qt::red));
        QVERIFY(button.pixel(kOrigin + 6, kOrigin + 6) != qRgb(255, 0, 0));
        QVERIFY(button.pixel(kOrigin + 14, kOrigin + 14) != qRgb(255, 0, 0));
    }
}

// At first opening the throw buttons must look unusable.
void TestSpeedButton::disabledShowsGreyedGlyph()
{
    const QImage button = drawn(true, false);
    const QRgb glyphPixel = button.pixel(kOrigin + 10, kOrigin + 10);
    QVERIFY2(isGrey(glyphPixel), qPrintable(QColor(glyphPixel).name()));
    QVERIFY(glyphPixel != drawn(false, false).pixel(kOrigin + 10, kOrigin + 10));
}

// A glyph set while disabled must replace the greyed one, not show the old picture greyed.
void TestSpeedButton::disabledLookFollowsNewGlyph()
{
    TSpeedButton button;
    button.resize(kFace, kFace);
    button.setEnabled(false);
    button.setGlyph(fixtureGlyph());
    const QPoint middle(kOrigin + 10, kOrigin + 10);
    QVERIFY(button.grab().toImage().pixel(middle) != drawn(false, false).pixel(middle));

    QImage plain(kGlyph, kGlyph, QImage::Format_RGB32);
    plain.fill(Qt::white);
    button.setGlyph(QPixmap::fromImage(plain));
    QCOMPARE(QColor(button.grab().toImage().pixel(middle)),
             QColor(drawn(false, false).pixel(middle)));
}

// After every change the screen must show the button as one that only ever was in its new state,
// or a throw button would look usable while disabled, or pressed after the press.
void TestSpeedButton::lookFollowsEveryChange()
{
    Look look;
    ButtonWindow shown(look);
    shown.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QTRY_VERIFY(onScreen(shown.window) == ButtonWindow(look).drawn());
    const QList<std::pair<const char*, std::function<void(Look&)>>> changes = {
        {"pressed", [](Look& l) { l.down = true; }},
        {"released", [](Look& l) { l.down = false; }},
        {"disabled", [](Look& l) { l.enabled = false; }},
        {"enabled again", [](Look& l) { l.enabled = true; }},
        {"pressed again", [](Look& l) { l.down = true; }},
        {"released again", [](Look& l) { l.down = false; }},
        {"another face", [](Look& l) { l.face = Qt::darkCyan; }},
        {"disabled on it", [](Look& l) { l.enabled = false; }},
        {"another glyph while disabled", [](Look& l) { l.plainGlyph = true; }},
        {"enabled with it", [](Look& l) { l.enabled = true; }},
    };
    QImage before = onScreen(shown.window);
    for (const auto& [name, change] : changes) {
        const Look previous = look;
        change(look);
        look.apply(*shown.button, &previous);
        const QImage fresh = ButtonWindow(look).drawn();
        // Each change must show (a pressed button drawn raised looked as before), and the wait
        // below must not pass on a screen that still shows the look before.
        QVERIFY2(fresh != before, name);
        QTRY_VERIFY2(onScreen(shown.window) == fresh, name);
        before = fresh;
    }
}

// The face's rounded corners let the form show through, and a control beneath the button; on the
// screen that must follow the form's colour and what lies beneath, whichever changes.
void TestSpeedButton::lookOnFormFollowsWhatIsBeneath()
{
    struct Form {
        TForm window;
        QWidget* beneath = new QWidget(&window);
        TSpeedButton* button = new TSpeedButton(&window);
        Form(QColor colour, bool covered, bool enabled)
        {
            window.resize(120, 100);
            beneath->setGeometry(0, 0, 60, 100);
            beneath->setAutoFillBackground(true);
            beneath->setPalette(QPalette(Qt::darkYellow));
            button->setGeometry(20, 10, kFace, kFace);
            button->setGlyph(fixtureGlyph());
            set(colour, covered, enabled);
        }
        void set(QColor colour, bool covered, bool enabled)
        {
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, colour);
            window.setPalette(palette);
            beneath->setVisible(covered);
            button->setEnabled(enabled);
        }
        QImage drawn() { return drawnAfresh(window); }
    };
    const struct {
        QColor colour;
        bool covered;
        bool enabled;
    } steps[] = {{Qt::lightGray, false, false}, {Qt::darkCyan, false, false},
                 {Qt::darkCyan, false, true},   {Qt::darkCyan, true, true},
                 {Qt::darkCyan, true, false},   {Qt::darkCyan, false, true},
                 {Qt::lightGray, true, true}};
    Form form(Qt::lightGray, false, true);
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    QImage before = Form(Qt::lightGray, false, true).drawn();
    QTRY_VERIFY(onScreen(form.window) == before);
    for (const auto& step : steps) {
        form.set(step.colour, step.covered, step.enabled);
        const QImage fresh = Form(step.colour, step.covered, step.enabled).drawn();
        QVERIFY(fresh != before);
        QTRY_VERIFY(onScreen(form.window) == fresh);
        before = fresh;
        QCOMPARE(QColor(fresh.pixel(20, 10)), step.covered ? QColor(Qt::darkYellow) : step.colour);
    }
}

// The windows name their glyphs by file and the file is read only when needed; a button painted
// (here without ever being shown), measured or asked before that must still have the glyph, and
// a picture given later must not be replaced by the file.
void TestSpeedButton::glyphFromFileIsReadWhenNeeded()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("glyph.bmp"));
    QVERIFY(fixtureGlyph().save(file, "BMP"));

    TSpeedButton painted;
    painted.resize(kFace, kFace);
    painted.setGlyphFile(file);
    QCOMPARE(painted.grab().toImage().convertToFormat(QImage::Format_RGB32), drawn(true, true));

    TSpeedButton asked;
    asked.setGlyphFile(file);
    asked.setGlyph2xFile(file);
    QCOMPARE(asked.sizeHint(), [] {
        TSpeedButton given;
        given.setGlyph(fixtureGlyph());
        return given.sizeHint();
    }());
    QCOMPARE(asked.glyph2x().size(), QSize(kGlyph, kGlyph));

    TSpeedButton replaced;
    replaced.resize(kFace, kFace);
    replaced.setGlyphFile(file);
    replaced.setGlyph(QPixmap());
    QCOMPARE(replaced.grab().toImage().convertToFormat(QImage::Format_RGB32), drawn(false, true));
}

// Between games the throw buttons are disabled; a click then must not play a game.
void TestSpeedButton::disabledIgnoresClicks()
{
    TSpeedButton button;
    button.resize(kFace, kFace);
    button.setGlyph(fixtureGlyph());
    int clicks = 0;
    QObject* sender = nullptr;
    OnClick(&button, [&](QObject* s) {
        sender = s;
        ++clicks;
    });

    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 0);

    button.setEnabled(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QCOMPARE(sender, &button);
}

// A throw must leave the focus where it was, as a picture button is no stop on the focus chain.
void TestSpeedButton::clickLeavesFocusAlone()
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new TSpeedButton(&window);
    button->setGeometry(0, 30, kFace, kFace);
    QVERIFY(showActive(&window));
    edit->setFocus();

    QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(edit->hasFocus());
}

void TestSpeedButton::keysClickAtOnceWhileEnabled_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<int>>("clicks"); // of the first and the second button

    QTest::newRow("letter") << QList<int>{Qt::Key_K} << true << QList<int>{1, 0};
    QTest::newRow("digit") << QList<int>{Qt::Key_2} << true << QList<int>{0, 1};
    QTest::newRow("disabled") << QList<int>{Qt::Key_K, Qt::Key_1} << false << QList<int>{0, 0};
    QTest::newRow("other key") << QList<int>{Qt::Key_X} << true << QList<int>{0, 0};
    // The first click disables both, as a throw does: the second key must not play again.
    QTest::newRow("two keys at once")
        << QList<int>{Qt::Key_K, Qt::Key_P} << true << QList<int>{1, 0};
}

// After START nothing on the keyboard played; a key must do what a click does, no more.
void TestSpeedButton::keysClickAtOnceWhileEnabled()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, enabled);
    QFETCH(QList<int>, clicks);

    QWidget window;
    auto* focused = new QLineEdit(&window);
    focused->setReadOnly(true);
    TSpeedButton* buttons[] = {new TSpeedButton(&window), new TSpeedButton(&window)};
    buttons[0]->setKeys({QStringLiteral("K"), QStringLiteral("1")});
    buttons[1]->setKeys({QStringLiteral("P"), QStringLiteral("2")});
    QList<int> clicked{0, 0};
    for (int i = 0; i < 2; ++i) {
        buttons[i]->setEnabled(enabled);
        OnClick(buttons[i], [&, i](QObject*) {
            ++clicked[i];
            for (TSpeedButton* button : buttons)
                button->setEnabled(false);
        });
    }
    QVERIFY(showActive(&window));
    focused->setFocus();

    for (int key : keys)
        QTest::keyClick(focused, Qt::Key(key));

    QCOMPARE(clicked, clicks);
}

void TestSpeedButton::heldKeyClicksOnce_data()
{
    QTest::addColumn<Repeat>("how");
    QTest::newRow("repeats Qt marks") << Repeat::Marked;
    QTest::newRow("repeats as X11 sends them") << Repeat::X11Pair;
}

// A held throw key played game after game: each repeat that came after the pause threw again.
void TestSpeedButton::heldKeyClicksOnce()
{
    QFETCH(Repeat, how);
    QWidget window;
    auto* focused = new QLineEdit(&window);
    focused->setReadOnly(true);
    auto* button = new TSpeedButton(&window);
    button->setKeys({QStringLiteral("K")});
    int clicked = 0;
    OnClick(button, [&](QObject*) {
        ++clicked;
        button->setEnabled(false);
    });
    QVERIFY(showActive(&window));
    focused->setFocus();

    sendKey(focused, QEvent::KeyPress, Qt::Key_K, false, 100);
    QCOMPARE(clicked, 1);
    button->setEnabled(true); // the pause is over
    for (ulong time = 760; time < 1000; time += 40)
        repeatKey(focused, Qt::Key_K, how, time);
    QCOMPARE(clicked, 1);

    // Let go and pressed again: the next throw.
    sendKey(focused, QEvent::KeyRelease, Qt::Key_K, false, 1010);
    sendKey(focused, QEvent::KeyPress, Qt::Key_K, false, 1300);
    QCOMPARE(clicked, 2);
}

void TestSpeedButton::heldKeysStillRepeatInEdits_data()
{
    QTest::addColumn<bool>("spinEdit"); // or a line edit
    QTest::addColumn<int>("key");
    QTest::addColumn<Repeat>("how");
    QTest::newRow("spin edit, Up, repeats Qt marks") << true << int(Qt::Key_Up) << Repeat::Marked;
    QTest::newRow("spin edit, Up, repeats as X11 sends them")
        << true << int(Qt::Key_Up) << Repeat::X11Pair;
    // The button's own key, while the button is disabled and the key is the edit's.
    QTest::newRow("edit, 1, repeats Qt marks") << false << int(Qt::Key_1) << Repeat::Marked;
    QTest::newRow("edit, 1, repeats as X11 sends them")
        << false << int(Qt::Key_1) << Repeat::X11Pair;
}

// Only the picture buttons' clicks give up a held key's repeats: beside a picture button with
// the same key, a field takes a held key as it does on its own.
void TestSpeedButton::heldKeysStillRepeatInEdits()
{
    QFETCH(bool, spinEdit);
    QFETCH(int, key);
    QFETCH(Repeat, how);

    const auto typed = [&](bool besideButton, int repeats) {
        QWidget window;
        auto* spin = new TCSpinEdit(&window);
        spin->setMinValue(1);
        spin->setMaxValue(50);
        spin->setValue(1);
        auto* edit = new QLineEdit(&window);
        edit->move(0, 30);
        if (besideButton) {
            auto* button = new TSpeedButton(&window);
            button->setKeys({QStringLiteral("1"), QStringLiteral("Up")});
            button->setEnabled(false);
        }
        if (!showActive(&window))
            return QStringLiteral("not active");
        QWidget* focused = spinEdit ? static_cast<QWidget*>(spin) : edit;
        focused->setFocus();
        sendKey(focused, QEvent::KeyPress, Qt::Key(key), false, 100);
        for (int i = 0; i < repeats; ++i)
            repeatKey(focused, Qt::Key(key), how, 760 + 40 * i);
        return spinEdit ? spin->text() : edit->text();
    };

    const QString alone = typed(false, 3);
    QVERIFY(alone != typed(false, 0));
    QCOMPARE(typed(true, 3), alone);
}

QTEST_MAIN(TestSpeedButton)
#include "tst_speedbutton.moc"
