// SPDX-License-Identifier: MIT
#include "Forms.h"
#include "Label.h"

#include <QtTest>

#include <functional>

class TestLabel : public QObject {
    Q_OBJECT

private slots:
    void sizedAsQtSizesItsText_data();
    void sizedAsQtSizesItsText();
    void formTextSizedWhenShown_data();
    void formTextSizedWhenShown();
    void paintsAsQtPaintsIt();
};

void TestLabel::sizedAsQtSizesItsText_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QStringList>("texts");

    QStringList scores;
    for (int n = 1; n <= 50; ++n) {
        scores << QStringLiteral("Wynik gracza: %1").arg(n)
               << QStringLiteral("Wynik komputera: %1").arg(n);
    }
    scores << QStringLiteral("Wynik gracza: ") << QStringLiteral("Wynik komputera: ");
    const QStringList results = {QStringLiteral("Remis!"), QStringLiteral("Wygrałeś!"),
                                 QStringLiteral("Przegrałeś!"), QString(), QStringLiteral(" ")};
    // Texts that are not one plain line.
    const QStringList others = {
        QStringLiteral("Wynik"),          QStringLiteral("<b>Wynik</b> gracza"),
        QStringLiteral("Wynik &gracza"),  QStringLiteral("dwa\nwiersze"),
        QStringLiteral("z\ttabulatorem"), QStringLiteral("Wynik")};

    QTest::newRow("score labels") << QFont(QStringLiteral("MS Sans Serif"), 8) << scores;
    QTest::newRow("result text") << QFont(QStringLiteral("Arial"), 34) << results + scores;
    QTest::newRow("mixed") << QFont(QStringLiteral("Arial"), 13) << others + results;
}

// The windows' labels grow with their text; one sized short of what Qt measures clips its last
// letters, one sized past it runs into its neighbour. The text is set through QLabel, whose
// setText is not virtual, and the first while the window is still hidden, as a form's own texts
// are.
void TestLabel::sizedAsQtSizesItsText()
{
    QFETCH(QFont, font);
    QFETCH(QStringList, texts);

    TForm window;
    window.resize(900, 200);
    QLabel* label = new TLabel(&window);
    label->setFont(font);
    label->setText(texts.constFirst());
    window.show();
    QLabel reference;
    reference.setFont(font);
    for (const QString& text : texts) {
        label->setText(text);
        reference.setText(text);
        reference.adjustSize();
        QTRY_VERIFY2(label->size() == reference.size(),
                     qPrintable(QStringLiteral("\"%1\": %2 against %3")
                                    .arg(text, QDebug::toString(label->size()),
                                         QDebug::toString(reference.size()))));
    }
}

void TestLabel::formTextSizedWhenShown_data()
{
    QTest::addColumn<bool>("fontAfterText");
    QTest::newRow("font, then text") << false;
    QTest::newRow("text, then font") << true;
}

// A form description gives a label its box, font and text while the window is hidden, and Qt
// posts no layout request for them: the label must still grow to its text when the window comes
// up, or "Komputer" in a box laid out for a narrower face loses its last letter.
void TestLabel::formTextSizedWhenShown()
{
    QFETCH(bool, fontAfterText);

    TForm window;
    window.resize(469, 423);
    QLabel* label = new TLabel(&window);
    label->setGeometry(120, 128, 20, 19);
    const QFont font(QStringLiteral("Arial"), 13);
    if (!fontAfterText)
        label->setFont(font);
    label->setText(QStringLiteral("Komputer"));
    if (fontAfterText)
        label->setFont(font);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel reference(QStringLiteral("Komputer"));
    reference.setFont(font);
    QTRY_COMPARE(label->size(), reference.sizeHint());
    QCOMPARE(label->pos(), QPoint(120, 128));
}

// After each change the label must look as Qt's own label does, or a throw would leave the last
// result, or a score its old number, on the screen.
void TestLabel::paintsAsQtPaintsIt()
{
    struct Form {
        TForm window;
        QWidget* beneath = new QWidget(&window);
        QLabel* label;
        explicit Form(QLabel* made) : label(made)
        {
            window.resize(240, 90);
            beneath->setGeometry(0, 60, 240, 30);
            beneath->setAutoFillBackground(true);
            beneath->setPalette(QPalette(Qt::darkYellow));
            beneath->hide();
            label->setParent(&window);
            label->move(10, 10);
            label->setFont(QFont(QStringLiteral("Arial"), 34));
            window.show();
        }
        void setText(const QString& text) { label->setText(text); }
    };
    Form ours(new TLabel);
    Form qts(new QLabel);

    const QList<std::pair<const char*, std::function<void(Form&)>>> changes = {
        {"first text", [](Form& f) { f.setText(QStringLiteral("Remis!")); }},
        {"second text", [](Form& f) { f.setText(QStringLiteral("Wygrałeś!")); }},
        {"first again", [](Form& f) { f.setText(QStringLiteral("Remis!")); }},
        {"empty", [](Form& f) { f.setText(QString()); }},
        {"third text", [](Form& f) { f.setText(QStringLiteral("Przegrałeś!")); }},
        {"second again", [](Form& f) { f.setText(QStringLiteral("Wygrałeś!")); }},
        {"disabled", [](Form& f) { f.label->setEnabled(false); }},
        {"enabled", [](Form& f) { f.label->setEnabled(true); }},
        {"text colour",
         [](Form& f) {
             QPalette palette = f.label->palette();
             palette.setColor(QPalette::WindowText, Qt::darkRed);
             f.label->setPalette(palette);
         }},
        {"form colour",
         [](Form& f) {
             QPalette palette = f.window.palette();
             palette.setColor(QPalette::Window, Qt::darkCyan);
             f.window.setPalette(palette);
         }},
        {"font", [](Form& f) { f.label->setFont(QFont(QStringLiteral("Arial"), 20)); }},
        {"second in that font", [](Form& f) { f.setText(QStringLiteral("Wygrałeś!")); }},
        {"underlined, same size",
         [](Form& f) {
             QFont font = f.label->font();
             font.setUnderline(true);
             f.label->setFont(font);
         }},
        // Texts of one size, as the scores 1 and 2 are.
        {"score 1", [](Form& f) { f.setText(QStringLiteral("1")); }},
        {"score 2", [](Form& f) { f.setText(QStringLiteral("2")); }},
        {"score 1 again", [](Form& f) { f.setText(QStringLiteral("1")); }},
        {"score 2 again", [](Form& f) { f.setText(QStringLiteral("2")); }},
        {"control beneath",
         [](Form& f) {
             f.label->move(10, 50);
             f.beneath->show();
         }},
        {"first again", [](Form& f) { f.setText(QStringLiteral("Remis!")); }},
    };
    for (const auto& [name, change] : changes) {
        change(ours);
        change(qts);
        QTRY_COMPARE(ours.label->size(), ours.label->sizeHint());
        // Qt's label does not size itself to its text.
        qts.label->resize(ours.label->size());
        QVERIFY2(ours.window.grab().toImage() == qts.window.grab().toImage(), name);
    }
}

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
