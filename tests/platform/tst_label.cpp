// SPDX-License-Identifier: MIT
#include "platform/Label.h"

#include <QtTest>

// Checks that a TLabel takes the same size as a plain QLabel with the same font and text. Each
// data row supplies one font and a list of texts, and the test runs the whole list through a
// single pair of labels, so sizes are also compared after a change from longer to shorter text.
class TestLabel : public QObject {
    Q_OBJECT

private slots:
    void sizedAsQtSizesItsText_data();
    void sizedAsQtSizesItsText();
};

void TestLabel::sizedAsQtSizesItsText_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QStringList>("texts");

    QStringList scores;
    // Running n from 1 to 50 covers one-digit and two-digit scores and adds 100 texts.
    for (int n = 1; n <= 50; ++n) {
        scores << QStringLiteral("Wynik gracza: %1").arg(n)
               << QStringLiteral("Wynik komputera: %1").arg(n);
    }
    scores << QStringLiteral("Wynik gracza: ") << QStringLiteral("Wynik komputera: ");
    const QStringList results = {QStringLiteral("Remis!"), QStringLiteral("Wygrałeś!"),
                                 QStringLiteral("Przegrałeś!"), QString(), QStringLiteral(" ")};
    // Texts that are not one plain line take Qt's own measure.
    const QStringList others = {QStringLiteral("Wynik"), QStringLiteral("<b>Wynik</b> gracza"),
                                QStringLiteral("Wynik &gracza"), QStringLiteral("dwa\nwiersze"),
                                QStringLiteral("z\ttabulatorem"), QStringLiteral("Wynik")};

    QTest::newRow("score labels") << QFont(QStringLiteral("MS Sans Serif"), 8) << scores;
    QTest::newRow("result text") << QFont(QStringLiteral("Arial"), 34) << results + scores;
    // With others first, its closing "Wynik" is measured right after the text with a tab, and the
    // results follow on the same label.
    QTest::newRow("mixed") << QFont(QStringLiteral("Arial"), 13) << others + results;
}

// The windows' labels grow with their text; one sized short of what Qt measures clips its last
// letters, one sized past it runs into its neighbour.
void TestLabel::sizedAsQtSizesItsText()
{
    QFETCH(QFont, font);
    QFETCH(QStringList, texts);

    TLabel label;
    label.setFont(font);
    QLabel reference;
    reference.setFont(font);
    for (const QString& text : texts) {
        label.setText(text);
        reference.setText(text);
        // Only the reference is told to adjust; the TLabel must already have resized itself by
        // now, or the comparison fails.
        reference.adjustSize();
        QVERIFY2(label.size() == reference.size(),
                 qPrintable(QStringLiteral("\"%1\": %2 against %3")
                                .arg(text, QDebug::toString(label.size()),
                                     QDebug::toString(reference.size()))));
    }
}

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
