// SPDX-License-Identifier: MIT
#include "Raised.h"

#include "platform/Exceptions.h"
#include "platform/Image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// A bottom-up 32-bit bitmap of one colour, laid out as the game's pictures are.
QByteArray bitmap(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

template <class T> void setField(QByteArray& bytes, int offset, T value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

} // namespace

class TestImage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsBitmapFromWorkingDirectory();
    void missingFileRaisesOpenErrorAndKeepsPicture();
    void invalidContentRaisesAndKeepsPicture_data();
    void invalidContentRaisesAndKeepsPicture();
    void fileIsReadAfreshEveryTime();
    void fileSizeIsBounded_data();
    void fileSizeIsBounded();
    void showsPictureAtNaturalSizeFromTopLeft();
    void hiddenImageKeepsPicture();

private:
    void write(const QString& name, const QByteArray& bytes);

    QString m_previousDir;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestImage::init()
{
    m_previousDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestImage::cleanup()
{
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

void TestImage::write(const QString& name, const QByteArray& bytes)
{
    QFile file(m_dir->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The pictures are named without a directory and belong to the working directory, not to the
// executable's.
void TestImage::loadsBitmapFromWorkingDirectory()
{
    write(QStringLiteral("Kamien.bmp"), bitmap(70, 60, qRgb(10, 20, 30)));
    TImage image;
    QVERIFY(!image.hasPicture());

    image.loadFromFile(QStringLiteral("Kamien.bmp"));

    QVERIFY(image.hasPicture());
    QCOMPARE(image.picture().size(), QSize(70, 60));
    QCOMPARE(QColor(image.picture().pixel(69, 59)), QColor(10, 20, 30));
}

// The error box must name the file as the game names it, and the computer's last picture must
// stay on show.
void TestImage::missingFileRaisesOpenErrorAndKeepsPicture()
{
    write(QStringLiteral("Papier.bmp"), bitmap(8, 8, qRgb(0, 200, 0)));
    TImage image;
    image.loadFromFile(QStringLiteral("Papier.bmp"));

    QCOMPARE(raised<EFOpenError>([&] { image.loadFromFile(QStringLiteral("Kamien.bmp")); }),
             QStringLiteral("Cannot open file Kamien.bmp"));
    QCOMPARE(QColor(image.picture().pixel(0, 0)), QColor(0, 200, 0));
}

// Each of these must be refused whole: a truncated file would otherwise show unset pixels, and
// absurd dimensions must not reach the allocator.
void TestImage::invalidContentRaisesAndKeepsPicture_data()
{
    QTest::addColumn<QByteArray>("content");

    const QByteArray valid = bitmap(16, 16, qRgb(1, 2, 3));
    QByteArray notBmp = valid;
    notBmp[0] = 'P';
    QByteArray huge = valid;
    setField<qint32>(huge, 18, 1000000);
    setField<qint32>(huge, 22, 1000000);
    QByteArray large = valid;
    setField<qint32>(large, 18, 9000);
    setField<qint32>(large, 22, 9000);
    QByteArray corrupt = valid;
    setField<qint32>(corrupt, 14, 7); // information header of no known size
    QByteArray oddDepth = valid;
    setField<quint16>(oddDepth, 28, 7); // whole pixels present, but no such depth
    // Found by fuzzing: the size the headers promise overflowed before the reader could refuse.
    QByteArray negativeWidth = valid;
    setField<qint32>(negativeWidth, 18, -2000000000);
    setField<qint32>(negativeWidth, 22, 2000000000);
    setField<quint16>(negativeWidth, 28, 0xFFFF);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("Kamien\n");
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n", 8) + valid.mid(8);
    QTest::newRow("signature changed") << notBmp;
    QTest::newRow("signature only") << QByteArray("BM");
    QTest::newRow("truncated header") << valid.left(30);
    QTest::newRow("truncated pixels") << valid.left(valid.size() - 10);
    QTest::newRow("corrupt header") << corrupt;
    QTest::newRow("unsupported depth") << oddDepth;
    QTest::newRow("huge dimensions") << huge;
    QTest::newRow("large dimensions, few pixels") << large;
    QTest::newRow("negative width") << negativeWidth;
}

void TestImage::invalidContentRaisesAndKeepsPicture()
{
    QFETCH(QByteArray, content);
    write(QStringLiteral("Papier.bmp"), bitmap(8, 8, qRgb(0, 200, 0)));
    write(QStringLiteral("Nozyce.bmp"), content);
    TImage image;
    image.loadFromFile(QStringLiteral("Papier.bmp"));

    QCOMPARE(raised<EInvalidGraphic>([&] { image.loadFromFile(QStringLiteral("Nozyce.bmp")); }),
             QStringLiteral("Bitmap image is not valid"));
    QCOMPARE(image.picture().size(), QSize(8, 8));
    QCOMPARE(QColor(image.picture().pixel(0, 0)), QColor(0, 200, 0));
}

// A picture replaced on disk during a run must show at the next game: nothing is cached.
void TestImage::fileIsReadAfreshEveryTime()
{
    TImage image;
    write(QStringLiteral("Kamien.bmp"), bitmap(8, 8, qRgb(255, 0, 0)));
    image.loadFromFile(QStringLiteral("Kamien.bmp"));
    write(QStringLiteral("Kamien.bmp"), bitmap(8, 8, qRgb(0, 0, 255)));
    image.loadFromFile(QStringLiteral("Kamien.bmp"));
    QCOMPARE(QColor(image.picture().pixel(0, 0)), QColor(0, 0, 255));

    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("Kamien.bmp"))));
    QVERIFY_THROWS_EXCEPTION(EFOpenError, image.loadFromFile(QStringLiteral("Kamien.bmp")));
}

// A huge file must be refused rather than read whole into memory. The files are sparse and hold
// a valid bitmap followed by zeros, which the reader would accept.
void TestImage::fileSizeIsBounded_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("at the bound") << TImage::kMaxFileBytes << true;
    QTest::newRow("past the bound") << TImage::kMaxFileBytes + 1 << false;
}

void TestImage::fileSizeIsBounded()
{
    QFETCH(qint64, size);
    QFETCH(bool, accepted);
    const QString name = QStringLiteral("Kamien.bmp");
    write(name, bitmap(4, 4, qRgb(255, 0, 0)));
    QVERIFY(QFile::resize(m_dir->filePath(name), size));

    TImage image;
    const bool refused = !raised<EInvalidGraphic>([&] { image.loadFromFile(name); }).isNull();
    QCOMPARE(refused, !accepted);
    QCOMPARE(image.hasPicture(), accepted);
}

// The 73 x 73 box shows the picture unscaled from its top-left corner and clips the rest.
void TestImage::showsPictureAtNaturalSizeFromTopLeft()
{
    QImage picture(100, 40, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(72, 39, qRgb(0, 255, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    write(QStringLiteral("Papier.bmp"), bytes);

    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::yellow);
    window.setPalette(palette);
    auto* image = new TImage(&window);
    image->setGeometry(0, 0, 73, 73);
    window.resize(120, 120);
    image->loadFromFile(QStringLiteral("Papier.bmp"));

    const QImage shown = window.grab().toImage();
    QCOMPARE(QColor(shown.pixel(0, 0)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(72, 39)), QColor(Qt::green));
    QCOMPARE(QColor(shown.pixel(30, 20)), QColor(Qt::blue));
    // Below the picture the window shows through; right of the box the picture is clipped.
    QCOMPARE(QColor(shown.pixel(30, 60)), QColor(Qt::yellow));
    QCOMPARE(QColor(shown.pixel(90, 20)), QColor(Qt::yellow));
}

// The tick hides the computer's picture; the next throw shows it again before loading.
void TestImage::hiddenImageKeepsPicture()
{
    write(QStringLiteral("Kamien.bmp"), bitmap(8, 8, qRgb(255, 0, 0)));
    TImage image;
    image.loadFromFile(QStringLiteral("Kamien.bmp"));
    image.hide();
    image.show();
    QVERIFY(image.hasPicture());
    QCOMPARE(QColor(image.grab().toImage().pixel(0, 0)), QColor(Qt::red));
}

QTEST_MAIN(TestImage)
#include "tst_image.moc"
