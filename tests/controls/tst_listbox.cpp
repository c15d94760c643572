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
    void ceilingDropsOldestLines_data();
    void ceilingDropsOldestLines();
    void realCeiling();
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

// A peer that never stops sending meets the ceiling: the oldest lines give way, as in a
// terminal's scrollback, and the lines that stay are whole and in order. No line ever fails.
// Guards against a list that raises when full, drops the newest instead of the oldest, is off by
// one at the ceiling, or counts what a zero cut away.
void TestListBox::ceilingDropsOldestLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<qsizetype>("characters");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("kept");
    const qsizetype many = TListBox::kCharacterCapacity;

    QTest::newRow("lines: exactly full")
        << 3 << many << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"};
    QTest::newRow("lines: past the ceiling")
        << 3 << many << QStringList{"a", "b", "c", "d", "e"} << QStringList{"c", "d", "e"};
    QTest::newRow("lines: one") << 1 << many << QStringList{"a", "b"} << QStringList{"b"};
    QTest::newRow("characters: exactly full")
        << 100 << qsizetype(11) << QStringList{"one", "two", "three"}
        << QStringList{"one", "two", "three"};
    QTest::newRow("characters: one over")
        << 100 << qsizetype(10) << QStringList{"one", "two", "three"}
        << QStringList{"two", "three"};
    QTest::newRow("characters: several go for one")
        << 100 << qsizetype(10) << QStringList{"ab", "cd", "ef", "ghijklmn"}
        << QStringList{"ef", "ghijklmn"};
    QTest::newRow("characters: a line larger than the ceiling keeps its start")
        << 100 << qsizetype(5) << QStringList{"ab", "cdefghij"} << QStringList{"cdefg"};
    QTest::newRow("characters: a line of exactly the ceiling")
        << 100 << qsizetype(5) << QStringList{"ab", "cdefg"} << QStringList{"cdefg"};
    QTest::newRow("characters: what follows a zero is not counted")
        << 100 << qsizetype(5) << QStringList{"ab", QStringLiteral("cde\0fghij")}
        << QStringList{"ab", "cde"};
    QTest::newRow("characters: a zero cuts a line larger than the ceiling")
        << 100 << qsizetype(5) << QStringList{"ab", QStringLiteral("cdefgh\0ij")}
        << QStringList{"cdefg"};
    QTest::newRow("both: lines first")
        << 2 << qsizetype(6) << QStringList{"a", "b", "c"} << QStringList{"b", "c"};
    QTest::newRow("both: characters first")
        << 2 << qsizetype(6) << QStringList{"abc", "def", "g"} << QStringList{"def", "g"};
}

void TestListBox::ceilingDropsOldestLines()
{
    QFETCH(int, lines);
    QFETCH(qsizetype, characters);
    QFETCH(QStringList, added);
    QFETCH(QStringList, kept);
    TListBox list;
    list.setCapacity(lines);
    list.setCharacterCapacity(characters);
    for (const QString& line : added)
        QCOMPARE(raised([&] { list.addLine(line); }), QString());
    QStringList stored;
    for (int i = 0; i < list.count(); ++i)
        stored << list.line(i);
    QCOMPARE(stored, kept);
    QCOMPARE(list.characters(), kept.join(QString()).size());
}

// The real ceiling, the newest 10,000 lines and 4 Mi characters, checked where it is cheap: the
// 10,001st line takes the first one's place, long lines push the short ones out, and a line past
// the whole ceiling keeps its first 4 Mi characters alone.
void TestListBox::realCeiling()
{
    TListBox list;
    QCOMPARE(list.capacity(), 10000);
    QCOMPARE(list.characterCapacity(), qsizetype(4 * 1024 * 1024));
    for (int i = 0; i <= 10000; ++i)
        list.addLine(QString::number(i));
    QCOMPARE(list.count(), 10000);
    QCOMPARE(list.line(0), QStringLiteral("1"));
    QCOMPARE(list.line(9999), QStringLiteral("10000"));

    const qsizetype mebi = 1024 * 1024;
    for (int i = 0; i < 4; ++i)
        list.addLine(QString(mebi, QChar(u'a' + i)));
    QCOMPARE(list.count(), 4); // exactly 4 Mi characters: no short line is left beside them
    QCOMPARE(list.characters(), 4 * mebi);
    QCOMPARE(list.line(0), QString(mebi, u'a'));
    QCOMPARE(list.line(3), QString(mebi, u'd'));

    list.addLine({QString(2 * mebi, u'x'), QString(2 * mebi + 1, u'y')});
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.line(0), QString(2 * mebi, u'x') + QString(2 * mebi, u'y'));
}

// A received line is appended from its parts (address, ": ", piece): the cut at the first zero
// applies to the line the parts make, and only what is kept counts against the ceiling.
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
    // Room for exactly the earlier line and the stored one.
    list.setCharacterCapacity(5 + stored.size());
    list.addLine(QStringLiteral("ty: x"));
    list.addLine({first, u"", second});
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.line(0), QStringLiteral("ty: x"));
    QCOMPARE(list.line(1), stored);
}

// The lines are kept apart from the view, which takes them only when first shown: every line
// added while hidden is there once shown, lines added afterwards appear too, and the oldest line
// leaves the view when the ceiling makes it go.
void TestListBox::shownListShowsEveryLine()
{
    TListBox list;
    list.setCapacity(3);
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
    list.addLine(QStringLiteral("ty: four"));
    QCOMPARE(shown->rowCount(), 3);
    QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("10.0.0.2: two"));
    QCOMPARE(shown->index(2, 0).data().toString(), QStringLiteral("ty: four"));
    QVERIFY(list.visualRect(shown->index(2, 0)).isValid());
}

// A list that grows moves its lines to larger storage again and again on the way, and one that
// scrolls drops lines from the front while it appends at the back: no line may be lost, cut or
// shifted by either.
void TestListBox::growingListKeepsEveryLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("capacity");

    QTest::newRow("long lines") << 3000 << 1000 << 3000;        // 3 M characters
    QTest::newRow("many short lines") << 300000 << 1 << 300000; // 300,000 lines
    QTest::newRow("scrolled many times")
        << 300000 << 1 << 1000; // the whole list replaced 300 times
}

void TestListBox::growingListKeepsEveryLine()
{
    QFETCH(int, lines);
    QFETCH(int, length);
    QFETCH(int, capacity);
    const auto lineAt = [length](int i) {
        return QString::number(i) + u':' + QString(length, QChar(u'a' + i % 26));
    };
    TListBox list;
    list.setCapacity(capacity);
    for (int i = 0; i < lines; ++i)
        list.addLine(lineAt(i));
    QCOMPARE(list.count(), capacity);
    const int first = lines - capacity;
    for (int i = 0; i < capacity; ++i) {
        if (list.line(i) != lineAt(first + i))
            QFAIL(qPrintable(QStringLiteral("line %1 changed").arg(first + i)));
    }
}

QTEST_MAIN(TestListBox)
#include "tst_listbox.moc"
