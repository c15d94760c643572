// SPDX-License-Identifier: MIT
// The widest text each label of the game's windows can show stays clear of its neighbours, with
// the faces the game maps its fonts to; so do the verdict questions in their boxes.
#include "Controls.h"

#include "Unit1.h"
#include "Unit2.h"

#include "Application.h"
#include "Match.h"
#include "Throw.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// What a box's parts cover, in the box's coordinates.
QRect inBox(const QWidget* part, const QWidget* box)
{
    return QRect(part->mapTo(box, QPoint(0, 0)), part->size());
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TApplication> application;

    static QWidget* form(const QString& name)
    {
        return name == QLatin1String("Form1") ? static_cast<QWidget*>(Form1) : Form2;
    }

private slots:
    void initTestCase()
    {
        application = std::make_unique<TApplication>();
        application->CreateForm(Form2);
        application->CreateForm(Form1);
    }
    void cleanupTestCase()
    {
        application.reset();
        Form1 = nullptr;
        Form2 = nullptr;
    }

    void originalFacesMapToLiberationSans_data();
    void originalFacesMapToLiberationSans();
    void widestTextClearsNeighbours_data();
    void widestTextClearsNeighbours();
    void verdictFitsItsBox_data();
    void verdictFitsItsBox();
    void blankCaptionKept();
};

void TestLayout::originalFacesMapToLiberationSans_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("window font") << QStringLiteral("MS Sans Serif");
    QTest::newRow("captions") << QStringLiteral("Arial");
}

// fontconfig gave MS Sans Serif as DejaVu Sans, wide enough to run the score into its bar.
void TestLayout::originalFacesMapToLiberationSans()
{
    QFETCH(QString, family);
    QCOMPARE(QFontInfo(QFont(family, 8)).family(), QStringLiteral("Liberation Sans"));
}

void TestLayout::widestTextClearsNeighbours_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");

    const auto add = [](const char* window, const char* label, const QString& text) {
        QTest::addRow("%s %s %s", window, label, qPrintable(text))
            << QString::fromLatin1(window) << QString::fromLatin1(label) << text;
    };
    add("Form1", "Label6", fromUtf8(computerScoreText(50)));
    add("Form1", "Label7", fromUtf8(playerScoreText(50)));
    for (GameOutcome outcome :
         {GameOutcome::Draw, GameOutcome::PlayerWins, GameOutcome::ComputerWins}) {
        add("Form1", "Label3", fromUtf8(OutcomeText(outcome)));
    }
    // Labels whose caption never changes, as the form descriptions give them.
    for (const char* label : {"Label1", "Label2", "Label4", "Label5"})
        add("Form1", label, QString());
    add("Form2", "Label1", QString());
}

void TestLayout::widestTextClearsNeighbours()
{
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, text);

    // Shown, as the player sees it: a label sizes itself to its text when it is shown and after.
    form(window)->show();
    auto* control = findControl<QLabel>(form(window), qPrintable(label));
    if (!text.isEmpty())
        control->setText(text);
    const QRect covered(control->pos(), control->sizeHint());
    // A label that does not size itself must still hold its whole caption.
    QTRY_VERIFY2(control->geometry().contains(covered), qPrintable(control->text()));

    for (QObject* child : control->parentWidget()->children()) {
        auto* neighbour = qobject_cast<QWidget*>(child);
        if (!neighbour || neighbour == control || neighbour->isHidden())
            continue;
        QVERIFY2(!covered.intersects(neighbour->geometry()),
                 qPrintable(QStringLiteral("%1 %2 runs into %3 %4")
                                .arg(control->text())
                                .arg(QDebug::toString(covered), neighbour->objectName(),
                                     QDebug::toString(neighbour->geometry()))));
    }
}

void TestLayout::verdictFitsItsBox_data()
{
    QTest::addColumn<QString>("question");
    QTest::newRow("won") << fromUtf8(verdictQuestion(MatchVerdict::Won));
    QTest::newRow("lost") << fromUtf8(verdictQuestion(MatchVerdict::Lost));
    QTest::newRow("drawn") << fromUtf8(verdictQuestion(MatchVerdict::Drawn));
}

// The real box, as the player sees it: the question whole, clear of the icon and the buttons.
void TestLayout::verdictFitsItsBox()
{
    QFETCH(QString, question);

    bool inspected = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        auto* buttons = box->findChild<QDialogButtonBox*>();
        QVERIFY(text && icon && buttons);
        box->button(QMessageBox::Yes)->click();

        QCOMPARE(text->text(), question);
        const int needed =
            text->wordWrap() ? text->heightForWidth(text->width()) : text->sizeHint().height();
        QVERIFY(text->height() >= needed);
        QVERIFY(text->width() >= (text->wordWrap() ? 0 : text->sizeHint().width()));
        QVERIFY(!inBox(text, box).intersects(inBox(icon, box)));
        QVERIFY(!inBox(text, box).intersects(inBox(buttons, box)));
        inspected = true;
    });
    application->MessageBox(question, fromUtf8(kMatchOverCaption), MB_YESNO | MB_ICONQUESTION);
    QVERIFY(inspected);
}

// The form compiler drops a text of blanks alone; the caption of one space must survive it.
void TestLayout::blankCaptionKept()
{
    QCOMPARE(findControl<QLabel>(Form1, "Label4")->text(), QStringLiteral(" "));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
