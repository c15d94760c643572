// SPDX-License-Identifier: MIT
// The picture controls on a screen of two device pixels per pixel.
#include "Image.h"
#include "SpeedButton.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kFace = 73;
constexpr int kGlyph = 21;
constexpr int kOrigin = (kFace - kGlyph) / 2;

// White with a square in the middle, at 1x or 2x: the two densities differ in the square's
// colour, so the drawing shows which one was taken.
QPixmap glyphAt(int scale, QRgb square)
{
    QImage image(kGlyph * scale, kGlyph * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 7 * scale; y < 14 * scale; ++y)
        for (int x = 7 * scale; x < 14 * scale; ++x)
            image.setPixel(x, y, square);
    return QPixmap::fromImage(image);
}

// The button as drawn, in device pixels.
QImage drawn(bool withGlyph, bool with2x, bool enabled)
{
    TSpeedButton button;
    button.resize(kFace, kFace);
    if (withGlyph)
        button.setGlyph(glyphAt(1, qRgb(255, 0, 0)));
    if (with2x)
        button.setGlyph2x(glyphAt(2, qRgb(0, 160, 0)));
    button.setEnabled(enabled);
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x * 2, y * 2);
}

} // namespace

class TestHiDpi : public QObject {
    Q_OBJECT

public:
    static void initMain() { qputenv("QT_SCALE_FACTOR", "2"); }

private slots:
    void throwButtonDrawsDenseGlyph_data();
    void throwButtonDrawsDenseGlyph();
    void pictureIsSmoothed();
};

void TestHiDpi::throwButtonDrawsDenseGlyph_data()
{
    QTest::addColumn<bool>("with2x");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled") << true << true;
    QTest::newRow("disabled") << true << false;
    QTest::newRow("no dense glyph: the plain one") << false << true;
}

// At scale 2 the glyphs were the 70 x 70 pixels doubled, blocky beside the sharp text.
void TestHiDpi::throwButtonDrawsDenseGlyph()
{
    QFETCH(bool, with2x);
    QFETCH(bool, enabled);

    const QImage face = drawn(false, false, enabled);
    const QImage button = drawn(true, with2x, enabled);
    QCOMPARE(button.devicePixelRatio(), 2.0);
    QCOMPARE(button.size(), QSize(2 * kFace, 2 * kFace));

    // Same place and size as the plain glyph; its white still lets the face through.
    const QRgb middle = at(button, kOrigin + 10, kOrigin + 10);
    QCOMPARE(QColor(at(button, kOrigin + 2, kOrigin + 2)),
             QColor(at(face, kOrigin + 2, kOrigin + 2)));
    QCOMPARE(QColor(at(button, kOrigin + 7, kOrigin + 7)), QColor(middle));
    QVERIFY(at(button, kOrigin + 6, kOrigin + 6) != middle);
    if (!enabled) {
        QVERIFY2(qAbs(qRed(middle) - qGreen(middle)) <= 8 &&
                     qAbs(qGreen(middle) - qBlue(middle)) <= 8,
                 qPrintable(QColor(middle).name()));
        QVERIFY(middle != at(face, kOrigin + 10, kOrigin + 10));
    } else {
        QCOMPARE(QColor(middle), with2x ? QColor(0, 160, 0) : QColor(Qt::red));
    }
}

// The computer's 73 x 73 picture came out pixel-doubled; smoothing mixes neighbouring pixels.
void TestHiDpi::pictureIsSmoothed()
{
    QTemporaryDir dir;
    QImage stripes(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QString file = dir.filePath(QStringLiteral("Kamien.bmp"));
    QVERIFY(stripes.save(file, "BMP"));

    TImage image;
    image.resize(8, 8);
    image.loadFromFile(file);
    const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.devicePixelRatio(), 2.0);

    int mixed = 0;
    for (int x = 0; x < shown.width() - 2; ++x) {
        const QRgb pixel = shown.pixel(x, 8);
        mixed += pixel != qRgb(0, 0, 0) && pixel != qRgb(255, 255, 255);
    }
    QVERIFY2(mixed > 0, "every device pixel is a copy of a picture pixel");
}

QTEST_MAIN(TestHiDpi)
#include "tst_hidpi.moc"
