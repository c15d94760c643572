// SPDX-License-Identifier: MIT
#include "Raised.h"

#include "Exceptions.h"
#include "ListBox.h"

#include <QtTest>

class TestListBox : public QObject {
    Q_OBJECT

private slots:
    void linesAreAppendedInOrder();
    void lineEndsAtFirstZero_data();
    void lineEndsAtFirstZero();
    void fullListRaisesAndAddsNothing_data();
    void fullListRaisesAndAddsNothing();
    void partsMakeOneLine_data();
    void partsMakeOneLine();
    void shownListShowsEveryLine();
    void growingListKeepsEveryLine_data();
    void growingListKeepsEveryLine();
};

// Chat lines must stand in the order the pieces were dispatched.
void TestListBox::linesAreAppendedInOrder()
{
    TListBox list;
    QCOMPARE(list.capacity(), TListBox::kCapacity);
    list.addLine(QStringLiteral("ty: cześć"));
    list.addLine(QStringLiteral("10.0.0.2: Czy chcesz rozpocząc grę ?"));
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.line(0), QStringLiteral("ty: cześć"));
    QCOMPARE(list.line(1), QStringLiteral("10.0.0.2: Czy chcesz rozpocząc grę ?"));
}

// A received piece with a zero byte is shown only up to that byte, and still adds its line.
void TestListBox::lineEndsAtFirstZero_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("stored");

    // The literals keep their zero characters, as their length comes from the array.
    QCOMPARE(QStringLiteral("x\0y").size(), 3);
    QTest::newRow("zero inside") << QStringLiteral("10.0.0.2: ab\0cd") << "10.0.0.2: ab";
    QTest::newRow("two zeros") << QStringLiteral("x\0y\0z") << "x";
    QTest::newRow("zero first") << QStringLiteral("\0tail") << "";
    QTest::newRow("no zero") << "plain"
                             << "plain";
    QTest::newRow("empty") << ""
                           << "";
}

void TestListBox::lineEndsAtFirstZero()
{
    QFETCH(QString, line);
    QFETCH(QString, stored);
    TListBox list;
    list.addLine(line);
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.line(0), stored);
}

// A peer that never stops sending must meet a bound with the error, not exhaust memory; the next
// piece tries again and fails the same way.
void TestListBox::fullListRaisesAndAddsNothing_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<qsizetype>("characters");
    QTest::newRow("lines") << 2 << TListBox::kCharacterCapacity;
    // "one" and "two" take 6 characters; "three" does not fit in the 4 left.
    QTest::newRow("characters") << TListBox::kCapacity << qsizetype(10);
}

void TestListBox::fullListRaisesAndAddsNothing()
{
    QFETCH(int, lines);
    QFETCH(qsizetype, characters);
    TListBox list;
    list.setCapacity(lines);
    list.setCharacterCapacity(characters);
    list.addLine(QStringLiteral("one"));
    list.addLine(QStringLiteral("two"));

    for (int attempt = 0; attempt < 2; ++attempt) {
        QCOMPARE(raised<EStringListError>([&] { list.addLine(QStringLiteral("three")); }),
                 QStringLiteral("Unable to insert a line"));
        QCOMPARE(list.count(), 2);
    }
    QCOMPARE(list.line(1), QStringLiteral("two"));
}

// A received line is appended from its parts (address, ": ", piece) without being built first:
// the cut at the first zero and the character bound apply to the line the parts make.
void TestListBox::partsMakeOneLine_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("stored");
    QTest::newRow("joined") << "10.0.0.2: "
                            << "ab"
                            << "10.0.0.2: ab";
    QTest::newRow("zero in the last part")
        << "10.0.0.2: " << QStringLiteral("ab\0cd") << "10.0.0.2: ab";
    QTest::newRow("zero in the first part ends the line") << QStringLiteral("a\0b") << "cd"
                                                          << "a";
    QTest::newRow("empty parts") << ""
                                 << ""
                                 << "";
}

void TestListBox::partsMakeOneLine()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, stored);
    TListBox list;
    // Room for exactly the stored line: what follows a zero is not counted against the bound.
    list.setCharacterCapacity(stored.size());
    list.addLine({first, u"", second});
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.line(0), stored);
    QCOMPARE(raised<EStringListError>([&] { list.addLine({u"x"}); }),
             QStringLiteral("Unable to insert a line"));
}

// The lines are kept apart from the view, which takes them only when first shown: every line
// added while hidden is there once shown, and lines added afterwards appear too.
void TestListBox::shownListShowsEveryLine()
{
    TListBox list;
    list.addLine(QStringLiteral("10.0.0.2: one"));
    list.addLine(QStringLiteral("10.0.0.2: two"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QAbstractItemModel* shown = list.model();
    QCOMPARE(shown->rowCount(), 2);
    QCOMPARE(shown->index(1, 0).data().toString(), QStringLiteral("10.0.0.2: two"));
    list.addLine(QStringLiteral("ty: three"));
    QCOMPARE(shown->rowCount(), 3);
    QCOMPARE(shown->index(2, 0).data().toString(), QStringLiteral("ty: three"));
    QVERIFY(list.visualRect(shown->index(2, 0)).isValid());
}

// A list that grows moves its characters and its line ends to larger storage again and again on
// the way: no line may be lost, cut or shifted by a move.
void TestListBox::growingListKeepsEveryLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length");

    QTest::newRow("long lines") << 3000 << 1000;      // 6 MB of characters
    QTest::newRow("many short lines") << 300000 << 1; // 2.4 MB of line ends
}

void TestListBox::growingListKeepsEveryLine()
{
    QFETCH(int, lines);
    QFETCH(int, length);
    const auto lineAt = [length](int i) {
        return QString::number(i) + u':' + QString(length, QChar(u'a' + i % 26));
    };
    TListBox list;
    list.setCapacity(lines);
    for (int i = 0; i < lines; ++i)
        list.addLine(lineAt(i));
    QCOMPARE(list.count(), lines);
    for (int i = 0; i < lines; ++i) {
        if (list.line(i) != lineAt(i))
            QFAIL(qPrintable(QStringLiteral("line %1 changed").arg(i)));
    }
}

QTEST_MAIN(TestListBox)
#include "tst_listbox.moc"
