// SPDX-License-Identifier: MIT
#include "Focus.h"
#include "SeenBy.h"

#include "SpinEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <optional>

namespace {

// The single-player window's match-length field beside a second control to take the focus.
struct Field {
    Field()
    {
        spin = new TCSpinEdit(&window);
        other = new QLineEdit(&window);
        spin->setGeometry(0, 0, 113, 22);
        other->setGeometry(0, 30, 113, 22);
        spin->setMinValue(1);
        spin->setMaxValue(50);
        spin->setIncrement(1);
        spin->setValue(1);
    }

    bool focusSpinEdit()
    {
        if (!showActive(&window))
            return false;
        spin->setFocus();
        return spin->hasFocus();
    }

    // Typed key by key, so the field's validation sees every character.
    void type(const QString& text)
    {
        spin->findChild<QLineEdit*>()->clear();
        QTest::keyClicks(spin, text);
    }
    QString text() const { return spin->text(); }

    QWidget window;
    TCSpinEdit* spin;
    QLineEdit* other;
};

void typedTexts()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("valueAsTyped");
    QTest::addColumn<QString>("textAfterRead");
    QTest::addColumn<int>("valueAfterFocusLoss");
    QTest::addColumn<QString>("textAfterFocusLoss");

    QTest::newRow("empty") << "" << 1 << "1" << 1 << "1";
    QTest::newRow("minus alone") << "-" << 1 << "1" << 1 << "1";
    QTest::newRow("letters") << "abc" << 1 << "1" << 1 << "1";
    QTest::newRow("above maximum") << "80" << 80 << "80" << 50 << "50";
    QTest::newRow("below minimum") << "0" << 0 << "0" << 1 << "1";
    QTest::newRow("in range") << "7" << 7 << "7" << 7 << "7";
    QTest::newRow("leading blank") << " 12" << 12 << " 12" << 12 << "12";
    QTest::newRow("hexadecimal") << "$10" << 16 << "$10" << 16 << "16";
}

} // namespace

class TestSpinEdit : public QObject {
    Q_OBJECT

private slots:
    void valueReadsTypedText_data() { typedTexts(); }
    void valueReadsTypedText();
    void focusLossPullsValueIntoRange_data() { typedTexts(); }
    void focusLossPullsValueIntoRange();
    void ownContextMenuIsNotLeaving();
    void setValueClamps();
    void stepsStayWithinRange_data();
    void stepsStayWithinRange();
    void disabledValueCannotChange();
};

// "START" reads the value without a focus change when the field already lost it; text that is
// no number must read as the minimum and be replaced by it, a number outside the range as typed.
void TestSpinEdit::valueReadsTypedText()
{
    QFETCH(QString, typed);
    QFETCH(int, valueAsTyped);
    QFETCH(QString, textAfterRead);

    Field field;
    field.type(typed);
    QCOMPARE(field.spin->value(), valueAsTyped);
    QCOMPARE(field.text(), textAfterRead);
}

// Clicking "START" takes the focus, so the value it reads must already lie in 1..50.
void TestSpinEdit::focusLossPullsValueIntoRange()
{
    QFETCH(QString, typed);
    QFETCH(int, valueAfterFocusLoss);
    QFETCH(QString, textAfterFocusLoss);

    Field field;
    QVERIFY(field.focusSpinEdit());
    field.type(typed);
    field.other->setFocus();
    QVERIFY(!field.spin->hasFocus());

    QCOMPARE(field.text(), textAfterFocusLoss);
    QCOMPARE(field.spin->value(), valueAfterFocusLoss);
}

// The field's own menu (Copy, Paste, Step up) takes the focus for a moment; pulling the text into
// the range then would change what the player is still typing.
void TestSpinEdit::ownContextMenuIsNotLeaving()
{
    Field field;
    QVERIFY(field.focusSpinEdit());
    field.type(QStringLiteral("80"));
    // What the field shows when the menu gives the focus back. (The offscreen platform then
    // takes the window's activation for the menu that is gone, which is leaving the field.)
    std::optional<QString> textWhenBack;
    SeenBy back(field.spin, [&](QEvent* event) {
        if (event->type() == QEvent::FocusIn && !textWhenBack &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            textWhenBack = field.text();
    });

    bool menuOpened = false;
    QString textWhileOpen;
    QTimer::singleShot(0, this, [&] {
        QWidget* menu = nullptr;
        menuOpened = QTest::qWaitFor([&] {
            menu = QApplication::activePopupWidget();
            return menu != nullptr;
        });
        textWhileOpen = field.text();
        if (menu)
            menu->close();
    });
    QContextMenuEvent opening(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              field.spin->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field.spin, &opening);

    QVERIFY(menuOpened);
    QCOMPARE(textWhileOpen, QStringLiteral("80"));
    QVERIFY(QTest::qWaitFor([&] { return textWhenBack.has_value(); }));
    QCOMPARE(*textWhenBack, QStringLiteral("80"));
}

// The form description sets the value; one outside the range must not show.
void TestSpinEdit::setValueClamps()
{
    Field field;
    field.spin->setValue(99);
    QCOMPARE(field.text(), QStringLiteral("50"));
    field.spin->setValue(-3);
    QCOMPARE(field.text(), QStringLiteral("1"));
}

// Buttons and arrow keys move by the increment and stop at the bounds.
void TestSpinEdit::stepsStayWithinRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("increment");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");

    QTest::newRow("up") << "7" << 1 << int(Qt::Key_Up) << 8;
    QTest::newRow("down") << "7" << 1 << int(Qt::Key_Down) << 6;
    QTest::newRow("up at maximum") << "50" << 1 << int(Qt::Key_Up) << 50;
    QTest::newRow("down at minimum") << "1" << 1 << int(Qt::Key_Down) << 1;
    QTest::newRow("increment 5") << "7" << 5 << int(Qt::Key_Up) << 12;
    QTest::newRow("increment past maximum") << "48" << 5 << int(Qt::Key_Up) << 50;
    QTest::newRow("up from typed 80") << "80" << 1 << int(Qt::Key_Up) << 50;
    QTest::newRow("up from letters") << "abc" << 1 << int(Qt::Key_Up) << 2;
}

void TestSpinEdit::stepsStayWithinRange()
{
    QFETCH(QString, typed);
    QFETCH(int, increment);
    QFETCH(int, key);
    QFETCH(int, value);

    Field field;
    field.spin->setIncrement(increment);
    field.type(typed);
    QTest::keyClick(field.spin, Qt::Key(key));
    QCOMPARE(field.spin->value(), value);
    QCOMPARE(field.text(), QString::number(value));

    // The up button does what the up key does.
    Field clicked;
    clicked.spin->setIncrement(increment);
    clicked.type(typed);
    QStyleOptionSpinBox option;
    option.initFrom(clicked.spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const auto control = key == Qt::Key_Up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
    const QRect button =
        clicked.spin->style()->subControlRect(QStyle::CC_SpinBox, &option, control, clicked.spin);
    QTest::mouseClick(clicked.spin, Qt::LeftButton, {}, button.center());
    QCOMPARE(clicked.spin->value(), value);
}

// While a match runs the field is disabled; neither keys, buttons nor the wheel may change it.
void TestSpinEdit::disabledValueCannotChange()
{
    Field field;
    field.spin->setValue(7);
    field.spin->setEnabled(false);

    QTest::keyClick(field.spin, Qt::Key_Up);
    QTest::mouseClick(field.spin, Qt::LeftButton, {},
                      QPoint(field.spin->width() - 4, field.spin->height() / 4));
    QWheelEvent wheel(QPointF(5, 5), field.spin->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(field.spin, &wheel);

    QCOMPARE(field.spin->value(), 7);
}

QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
