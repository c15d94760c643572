// SPDX-License-Identifier: MIT
// Notices: what a screen reader is told of a window without the focus moving or any text
// showing, as the events a screen reader's bridge receives.
#include "Focus.h"
#include "Notices.h"

#include "Forms.h"
#include "Notice.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <optional>

class TestNotice : public QObject {
    Q_OBJECT

    std::optional<Notices> m_shown;

private slots:
    void init() { m_shown.emplace(); }
    void cleanup() { m_shown.reset(); }

    void toldWithoutFocusOrText();
    void sameTextToldAgain();
    void readLateStillSaysWhatItTold();
    void silentBehindAModalBox();
};

// The player hears the result; the focus stays on its control, nothing new is drawn, and the
// window's tree is the same for a reader walking it.
void TestNotice::toldWithoutFocusOrText()
{
    TForm form;
    auto* button = new QPushButton(QStringLiteral("START"), &form);
    QVERIFY(showActive(&form));
    button->setFocus();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    const int controls = window->childCount();
    const QImage before = form.grab().toImage();

    announce(&form, QStringLiteral("Przegrałeś! Komputer: Papier. Wynik komputera: 1"));

    QCOMPARE(m_shown->told.size(), 1);
    QCOMPARE(m_shown->told[0], QStringLiteral("Przegrałeś! Komputer: Papier. Wynik komputera: 1"));
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(window->childCount(), controls);
    QCOMPARE(form.grab().toImage(), before);
}

// Two games with the same result are two results.
void TestNotice::sameTextToldAgain()
{
    TForm form;
    form.show();
    announce(&form, QStringLiteral("Rzucaj"));
    announce(&form, QStringLiteral("Rzucaj"));
    QCOMPARE(m_shown->told.size(), 2);
    QCOMPARE(m_shown->told[1], QStringLiteral("Rzucaj"));
}

// A screen reader asks for a notice's name after it hears it come, and a busy one asks after the
// next notice is out: the result must still be what it reads, not the "Rzucaj" that followed.
void TestNotice::readLateStillSaysWhatItTold()
{
    TForm form;
    form.show();
    announce(&form, QStringLiteral("Wygrałeś! Komputer: Nożyce. Twój wynik: 1"));
    announce(&form, QStringLiteral("Rzucaj"));
    QCOMPARE(m_shown->objects.size(), 2);
    QObject* result = m_shown->objects[0];
    QVERIFY(result);
    QCOMPARE(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Name),
             QStringLiteral("Wygrałeś! Komputer: Nożyce. Twój wynik: 1"));
    // Notices do not pile up over a long match.
    for (int game = 0; game < 50; ++game)
        announce(&form, QStringLiteral("Rzucaj"));
    QVERIFY(form.findChildren<QWidget*>().size() <= 2);
}

// A tick behind the verdict question must not tell the player to throw.
void TestNotice::silentBehindAModalBox()
{
    TForm form;
    form.show();
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    announce(&form, QStringLiteral("Rzucaj"));
    QVERIFY(m_shown->told.isEmpty());
    box.hide();
    announce(&form, QStringLiteral("Rzucaj"));
    QCOMPARE(m_shown->told.size(), 1);
}

QTEST_MAIN(TestNotice)
#include "tst_notice.moc"
