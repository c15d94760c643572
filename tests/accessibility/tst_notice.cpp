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
    void readLateKeepsTheNewestEarlier();
    void silentBehindAModalBox();
    void toldOnceWhenTheWindowComesBack();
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

// A screen reader asks for a notice's name after it hears it come, and a busy one gets to it
// after the next notice is out: the result must still be what it reads, not the "Rzucaj" that
// followed, and still shown, as a reader that finds it hidden before it came says nothing of it.
void TestNotice::readLateStillSaysWhatItTold()
{
    TForm form;
    form.show();
    announce(&form, QStringLiteral("Wygrałeś! Komputer: Nożyce. Twój wynik: 1"));
    announce(&form, QStringLiteral("Rzucaj"));
    QCOMPARE(m_shown->objects.size(), 2);
    QObject* result = m_shown->objects[0];
    QVERIFY(result);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(result);
    QCOMPARE(read->text(QAccessible::Name),
             QStringLiteral("Wygrałeś! Komputer: Nożyce. Twój wynik: 1"));
    QVERIFY(qobject_cast<QWidget*>(result)->isVisible());
    QVERIFY(!read->state().invisible);
}

// Of the notices before the last, the newest stays for a late reader and the older ones go, so
// that notices do not pile up over a long match.
void TestNotice::readLateKeepsTheNewestEarlier()
{
    TForm form;
    form.show();
    announce(&form, QStringLiteral("Wygrałeś! Komputer: Nożyce. Twój wynik: 1"));
    announce(&form, QStringLiteral("Rzucaj"));
    announce(&form, QStringLiteral("Przegrałeś! Komputer: Papier. Wynik komputera: 1"));
    QCOMPARE(m_shown->objects.size(), 3);
    QVERIFY(!m_shown->objects[0]);
    QObject* newest = m_shown->objects[1];
    QVERIFY(newest);
    QCOMPARE(QAccessible::queryAccessibleInterface(newest)->text(QAccessible::Name),
             QStringLiteral("Rzucaj"));
    QVERIFY(qobject_cast<QWidget*>(newest)->isVisible());
    for (int game = 0; game < 50; ++game)
        announce(&form, QStringLiteral("Rzucaj"));
    QCOMPARE(form.findChildren<QWidget*>().size(), 2);
    QVERIFY(m_shown->objects[m_shown->objects.size() - 2]);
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

// A window closed and opened again has no news: what it told before is not told again.
void TestNotice::toldOnceWhenTheWindowComesBack()
{
    TForm form;
    form.show();
    announce(&form, QStringLiteral("Remis! Komputer: Kamień."));
    announce(&form, QStringLiteral("Rzucaj"));
    form.hide();
    form.show();
    QCOMPARE(m_shown->told.size(), 2);
    announce(&form, QStringLiteral("Rzucaj"));
    QCOMPARE(m_shown->told.size(), 3);
}

QTEST_MAIN(TestNotice)
#include "tst_notice.moc"
