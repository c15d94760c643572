// SPDX-License-Identifier: MIT
// The controls as Qt classes: the values a form description sets reach each control's own setter
// by name, as uic and Designer set them, and a search by type tells our controls from Qt's own.
#include "Forms.h"
#include "Image.h"
#include "Label.h"
#include "ProgressBar.h"
#include "SpeedButton.h"
#include "SpinEdit.h"

#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// A search for our control by name finds it, and never the Qt control of the same name.
template <class Ours, class Qts> bool findsOnlyOurs()
{
    QWidget window;
    auto* plain = new Qts(&window);
    plain->setObjectName(QStringLiteral("plain"));
    auto* ours = new Ours(&window);
    ours->setObjectName(QStringLiteral("ours"));
    return window.findChild<Ours*>(QStringLiteral("plain")) == nullptr &&
           window.findChild<Ours*>(QStringLiteral("ours")) == ours &&
           window.findChildren<Ours*>() == QList<Ours*>{ours};
}

} // namespace

class TestProperties : public QObject {
    Q_OBJECT

private slots:
    void formValuesReachTheSetters();
    void searchByTypeFindsOnlyOurControls();
};

// A value set by name that is not a declared property becomes a dynamic one and changes nothing
// the control does: a bar whose new maximum left the position outside it, a spin edit that shows
// a value out of its range, a label clipped to its old width.
void TestProperties::formValuesReachTheSetters()
{
    TProgressBar bar;
    bar.setPosition(50);
    QVERIFY(bar.setProperty("max", 10));
    QCOMPARE(bar.position(), 10);
    QVERIFY(bar.setProperty("min", 5));
    QVERIFY(bar.setProperty("position", 2));
    QCOMPARE(bar.position(), 5);
    QVERIFY(bar.setProperty("step", 3));
    QCOMPARE(bar.step(), 3);

    TCSpinEdit spin;
    QVERIFY(spin.setProperty("minValue", 1));
    QVERIFY(spin.setProperty("maxValue", 50));
    QVERIFY(spin.setProperty("increment", 5));
    QVERIFY(spin.setProperty("value", 99));
    QCOMPARE(spin.text(), QStringLiteral("50"));
    QCOMPARE(spin.property("value").toInt(), 50);
    QCOMPARE(spin.increment(), 5);

    QWidget labelled;
    auto* label = new TLabel(&labelled);
    labelled.show();
    QVERIFY(label->setProperty("text", QStringLiteral("Wynik komputera: 50")));
    QTRY_COMPARE(label->size(), label->sizeHint());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("glyph.bmp"));
    QImage picture(21, 21, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(file, "BMP"));
    TSpeedButton button;
    QVERIFY(button.setProperty("glyphFile", file));
    QVERIFY(button.setProperty("glyph2xFile", file));
    QVERIFY(button.setProperty("keys", QStringList{QStringLiteral("K")}));
    QCOMPARE(button.glyph().size(), QSize(21, 21));
    QCOMPARE(button.property("glyphFile").toString(), file);
    QCOMPARE(button.keys(), QStringList{QStringLiteral("K")});

    TForm form;
    QVERIFY(form.setProperty("Left", 343));
    QVERIFY(form.setProperty("Top", 197));
    QCOMPARE(form.pos(), QPoint(343, 197));
    QVERIFY(form.dynamicPropertyNames().isEmpty());
}

// Without a meta-object of its own a control is found as any widget of its Qt class.
void TestProperties::searchByTypeFindsOnlyOurControls()
{
    QVERIFY((findsOnlyOurs<TLabel, QLabel>()));
    QVERIFY((findsOnlyOurs<TProgressBar, QProgressBar>()));
    QVERIFY((findsOnlyOurs<TSpeedButton, QPushButton>()));
    QVERIFY((findsOnlyOurs<TCSpinEdit, QSpinBox>()));
    QVERIFY((findsOnlyOurs<TImage, QWidget>()));
    QVERIFY((findsOnlyOurs<TForm, QWidget>()));
}

QTEST_MAIN(TestProperties)
#include "tst_properties.moc"
