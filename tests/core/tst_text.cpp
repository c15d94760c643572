// SPDX-License-Identifier: MIT
#include "Raised.h"

#include "Exceptions.h"
#include "Text.h"

#include <QStringDecoder>
#include <QtTest>

class TestText : public QObject {
    Q_OBJECT

private slots:
    void strToInt_data();
    void strToInt();
    void windows1250RoundTrip();
    void everyByteDecodes();
};

// Every number the windows read goes through here; the match length and the port among them.
void TestText::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("leading blank") << " 4444" << true << 4444;
    QTest::newRow("trailing blank") << "4444 " << false << 0;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("minus") << "-1" << true << -1;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("dollar hex") << "$1F" << true << 31;
    QTest::newRow("x hex") << "x1F" << true << 31;
    QTest::newRow("0x hex") << "0x115C" << true << 4444;
    // Hexadecimal digits in either case, after each prefix.
    QTest::newRow("dollar hex, lower case") << "$1f" << true << 31;
    QTest::newRow("x hex, lower case") << "x1f" << true << 31;
    QTest::newRow("0x hex, lower case") << "0x115c" << true << 4444;
    QTest::newRow("hex, mixed case") << "$aBcD" << true << 0xABCD;
    QTest::newRow("negative hex") << "-$10" << true << -16;
    QTest::newRow("hex all bits") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex past 32 bits") << "$100000000" << false << 0;
    QTest::newRow("prefix alone") << "$" << false << 0;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("above 16 bits") << "70000" << true << 70000;
}

void TestText::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    if (valid) {
        // A refusal fails this row alone, with its message, and the other rows still run.
        int result = 0;
        QCOMPARE(raised<EConvertError>([&] { result = StrToInt(text); }), QString());
        QCOMPARE(result, value);
        return;
    }
    QCOMPARE(raised<EConvertError>([&] { StrToInt(text); }),
             QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// The invitation must cross the wire as its 26 bytes, "ą" as B9 and "ę" as EA.
void TestText::windows1250RoundTrip()
{
    const QString invitation = QStringLiteral("Czy chcesz rozpocząc grę ?");
    const QByteArray bytes = toWindows1250(invitation);
    QCOMPARE(bytes, QByteArray::fromHex("437A792063686365737A20726F7A706F637AB9632067"
                                        "72EA203F"));
    QCOMPARE(fromWindows1250(bytes), invitation);
}

// Each byte is one character, whatever stands around it, and the code page's: every byte of our
// table against the system's own converter, and back through it. The Polish letters and an
// undefined byte are pinned too, so that the table and the converter cannot go wrong together.
void TestText::everyByteDecodes()
{
    QByteArray every(256, Qt::Uninitialized);
    for (int byte = 0; byte < 256; ++byte)
        every[byte] = char(byte);
    QString characters;
    for (int byte = 0; byte < 256; ++byte)
        characters += fromWindows1250(every.mid(byte, 1));
    QCOMPARE(characters.size(), 256);
    QCOMPARE(fromWindows1250(every), characters);

    QStringDecoder reference("windows-1250", QStringDecoder::Flag::Stateless);
    QVERIFY(reference.isValid());
    QStringList differences;
    for (int byte = 0; byte < 256; ++byte) {
        const QString theirs = reference(every.mid(byte, 1));
        if (theirs != characters.mid(byte, 1) || toWindows1250(theirs) != every.mid(byte, 1))
            differences << QStringLiteral("%1: ours U+%2, the converter's U+%3")
                               .arg(byte, 2, 16, QChar(u'0'))
                               .arg(uint(characters.at(byte).unicode()), 4, 16, QChar(u'0'))
                               .arg(theirs.isEmpty() ? 0u : uint(theirs.at(0).unicode()), 4, 16,
                                    QChar(u'0'));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));

    QCOMPARE(characters.at(0x41), QChar(u'A'));
    QCOMPARE(characters.at(0x81), QChar(0x0081));
    QCOMPARE(characters.at(0xFF), QChar(0x02D9));
    QCOMPARE(fromWindows1250(QByteArray::fromHex("A5B9C6E6CAEAA3B3D1F1D3F38C9C8F9FAFBF")),
             QStringLiteral("ĄąĆćĘęŁłŃńÓóŚśŹźŻż"));
}

QTEST_MAIN(TestText)
#include "tst_text.moc"
