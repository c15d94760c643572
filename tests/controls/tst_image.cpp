// SPDX-License-Identifier: MIT
#include "Raised.h"

#include "Exceptions.h"
#include "Image.h"
#include "Installation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

QByteArray saved(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A bottom-up 24-bit bitmap of one colour, laid out as the game's pictures are.
QByteArray bitmap(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return saved(image);
}

template <class T> void setField(QByteArray& bytes, int offset, T value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// An uncompressed bitmap with the plain information header, bottom-up for a positive height. No
// two neighbouring bytes of its rows are equal, padding included, so a channel, a row or a
// padding byte taken from the wrong place shows in the picture.
QByteArray plainBitmap(int bitsPerPixel, int width, int height)
{
    const int pixelBytes = (width * bitsPerPixel + 31) / 32 * 4 * std::abs(height);
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    setField<quint32>(bytes, 2, 54 + pixelBytes);
    setField<quint32>(bytes, 10, 54);
    setField<quint32>(bytes, 14, 40);
    setField<qint32>(bytes, 18, width);
    setField<qint32>(bytes, 22, height);
    setField<quint16>(bytes, 26, 1);
    setField<quint16>(bytes, 28, quint16(bitsPerPixel));
    setField<quint32>(bytes, 34, pixelBytes);
    setField<qint32>(bytes, 38, 3780);
    setField<qint32>(bytes, 42, 2835);
    for (int i = 0; i < pixelBytes; ++i)
        bytes.append(char(i * 37 + 11));
    return bytes;
}

// Where two pictures differ in anything a caller can see: format, size, resolution or a byte of
// a row, the unused byte of a 32-bit pixel included. Empty when they are the same.
QString difference(const QImage& ours, const QImage& reader)
{
    if (ours.format() != reader.format() || ours.size() != reader.size())
        return QStringLiteral("format %1 %2x%3, the reader's %4 %5x%6")
            .arg(ours.format())
            .arg(ours.width())
            .arg(ours.height())
            .arg(reader.format())
            .arg(reader.width())
            .arg(reader.height());
    if (ours.dotsPerMeterX() != reader.dotsPerMeterX() ||
        ours.dotsPerMeterY() != reader.dotsPerMeterY())
        return QStringLiteral("resolution");
    if (ours.colorTable() != reader.colorTable())
        return QStringLiteral("colour table");
    const qsizetype rowBytes = (qsizetype(ours.width()) * ours.depth() + 7) / 8;
    for (int y = 0; y < ours.height(); ++y) {
        if (std::memcmp(ours.constScanLine(y), reader.constScanLine(y), size_t(rowBytes)) != 0)
            return QStringLiteral("row %1").arg(y);
    }
    return QString();
}

QByteArray pictureFile(const QString& name)
{
    QFile file(qEnvironmentVariable("TRALIKON_PICTURES_DIR") + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestImage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsBitmapFromWorkingDirectory();
    void picturesComeFromWorkingDirectoryThenDataFolder_data();
    void picturesComeFromWorkingDirectoryThenDataFolder();
    void missingFileRaisesOpenErrorAndKeepsPicture();
    void notARegularFileIsRefusedAsAFolderIs_data();
    void notARegularFileIsRefusedAsAFolderIs();
    void invalidContentRaisesAndKeepsPicture_data();
    void invalidContentRaisesAndKeepsPicture();
    void picturesAreTheReadersOwn_data();
    void picturesAreTheReadersOwn();
    void runLengthGapsAreCleared();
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
    // Nor is a folder of the name a picture.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Nozyce.bmp")));
    QCOMPARE(raised<EFOpenError>([&] { image.loadFromFile(QStringLiteral("Nozyce.bmp")); }),
             QStringLiteral("Cannot open file Nozyce.bmp"));
    QCOMPARE(QColor(image.picture().pixel(0, 0)), QColor(0, 200, 0));
}

void TestImage::notARegularFileIsRefusedAsAFolderIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << QStringLiteral("pipe");
    QTest::newRow("device") << QStringLiteral("device");
}

// Started from any folder the installed game must still find its pictures, yet a player's own
// pictures in the working directory win, and with neither the error names the file as before.
void TestImage::picturesComeFromWorkingDirectoryThenDataFolder_data()
{
    QTest::addColumn<bool>("inWorkingDirectory");
    QTest::addColumn<bool>("inDataFolder");
    QTest::addColumn<QRgb>("shown");

    const QRgb playersOwn = qRgb(200, 0, 0);
    const QRgb installed = qRgb(0, 0, 200);
    QTest::newRow("working directory only") << true << false << playersOwn;
    QTest::newRow("both: the player's own wins") << true << true << playersOwn;
    QTest::newRow("data folder only") << false << true << installed;
    QTest::newRow("neither") << false << false << QRgb(0);
}

void TestImage::picturesComeFromWorkingDirectoryThenDataFolder()
{
    QFETCH(bool, inWorkingDirectory);
    QFETCH(bool, inDataFolder);
    QFETCH(QRgb, shown);

    const QString name = QStringLiteral("Kamien.bmp");
    QTemporaryDir dataFolder;
    if (inWorkingDirectory)
        write(name, bitmap(4, 4, qRgb(200, 0, 0)));
    if (inDataFolder) {
        QFile picture(dataFolder.filePath(name));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(bitmap(4, 4, qRgb(0, 0, 200)));
    }
    setDataFolder(dataFolder.path());
    const auto noDataFolder = qScopeGuard([] { setDataFolder(QString()); });

    TImage image;
    const QString error = raised<EFOpenError>([&] { image.loadFromFile(name); });
    if (!inWorkingDirectory && !inDataFolder) {
        QCOMPARE(error, QStringLiteral("Cannot open file Kamien.bmp"));
        QVERIFY(!image.hasPicture());
    } else {
        QCOMPARE(error, QString());
        QCOMPARE(QColor(image.picture().pixel(0, 0)), QColor(shown));
    }
}

// A pipe would hold the game up until something wrote to it, and a device such as /dev/zero
// gives no length; both are refused unread, with the error a folder of the name gives, and the
// data folder is not tried for a name the working directory holds.
void TestImage::notARegularFileIsRefusedAsAFolderIs()
{
    QFETCH(QString, kind);
    write(QStringLiteral("Papier.bmp"), bitmap(8, 8, qRgb(0, 200, 0)));
    TImage image;
    image.loadFromFile(QStringLiteral("Papier.bmp"));

    const QString name = QStringLiteral("Kamien.bmp");
    QTemporaryDir dataFolder;
    QFile picture(dataFolder.filePath(name));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(bitmap(8, 8, qRgb(255, 0, 0)));
    picture.close();
    setDataFolder(dataFolder.path());
    const auto noDataFolder = qScopeGuard([] { setDataFolder(QString()); });
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(name)).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_dir->filePath(name)));
    QCOMPARE(raised<EFOpenError>([&] { image.loadFromFile(name); }),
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

// A bitmap the box takes is exactly the reader's picture; one whose rows would stay unset is
// refused, though the reader would take it.
void TestImage::picturesAreTheReadersOwn_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("accepted");

    const auto withOffset = [](QByteArray bytes, quint32 offset) {
        setField<quint32>(bytes, 10, offset);
        return bytes;
    };
    const auto withResolution = [](QByteArray bytes, qint32 x, qint32 y) {
        setField<qint32>(bytes, 38, x);
        setField<qint32>(bytes, 42, y);
        return bytes;
    };
    const auto withField = [](QByteArray bytes, int offset, quint32 value) {
        setField<quint32>(bytes, offset, value);
        return bytes;
    };
    QByteArray gap = withOffset(plainBitmap(24, 3, 2), 60);
    gap.insert(54, QByteArray(6, '\x5a'));
    QByteArray planes = plainBitmap(24, 3, 2);
    setField<quint16>(planes, 26, 2);
    // The version 4 header: the plain one, then the colour masks and the colour space.
    const auto withLargerHeader = [](QByteArray bytes, quint32 alphaMask) {
        QByteArray more(68, '\0');
        setField<quint32>(more, 0, 0x00ff0000);
        setField<quint32>(more, 4, 0x0000ff00);
        setField<quint32>(more, 8, 0x000000ff);
        setField<quint32>(more, 12, alphaMask);
        bytes.insert(54, more);
        setField<quint32>(bytes, 10, 122);
        setField<quint32>(bytes, 14, 108);
        return bytes;
    };
    // Colour masks (compression 3) after the plain header: 12 bytes more before the pixels.
    const auto withMasks = [](QByteArray bytes, quint32 red, quint32 green, quint32 blue) {
        QByteArray masks(12, '\0');
        setField<quint32>(masks, 0, red);
        setField<quint32>(masks, 4, green);
        setField<quint32>(masks, 8, blue);
        bytes.insert(54, masks);
        setField<quint32>(bytes, 2, quint32(bytes.size()));
        setField<quint32>(bytes, 10, 66);
        setField<quint32>(bytes, 30, 3);
        return bytes;
    };
    const QByteArray masks16 = withMasks(plainBitmap(16, 3, 2), 0xf800, 0x07e0, 0x001f);
    const QByteArray masks32 = withMasks(plainBitmap(32, 3, 2), 0xff0000, 0xff00, 0xff);
    QImage indexed(5, 3, QImage::Format_Indexed8);
    indexed.setColorCount(20);
    for (int i = 0; i < 20; ++i)
        indexed.setColor(i, qRgb(i * 12, 255 - i, i));
    for (int i = 0; i < 15; ++i)
        indexed.setPixel(i % 5, i / 5, uint(i));

    for (const char* name : {"Kamien.bmp", "Papier.bmp", "Nozyce.bmp"}) {
        const QByteArray picture = pictureFile(QString::fromLatin1(name));
        QVERIFY2(!picture.isEmpty(), name);
        QTest::newRow(name) << picture << true;
    }
    QTest::newRow("24-bit, rows padded") << plainBitmap(24, 73, 5) << true;
    // The last pixel ends the file.
    QTest::newRow("24-bit, rows unpadded") << plainBitmap(24, 4, 3) << true;
    QTest::newRow("24-bit, 1x1") << plainBitmap(24, 1, 1) << true;
    QTest::newRow("24-bit, one row") << plainBitmap(24, 7, 1) << true;
    QTest::newRow("24-bit, one column") << plainBitmap(24, 1, 5) << true;
    QTest::newRow("24-bit, top-down") << plainBitmap(24, 5, -3) << true;
    QTest::newRow("32-bit, unused byte set") << plainBitmap(32, 3, 2) << true;
    QTest::newRow("32-bit, top-down") << plainBitmap(32, 2, -3) << true;
    QTest::newRow("32-bit, one column") << plainBitmap(32, 1, 4) << true;
    QTest::newRow("gap before the pixels") << gap << true;
    QTest::newRow("bytes after the pixels") << plainBitmap(24, 3, 2) + "trailer" << true;
    // The reader then starts at the end of the headers.
    QTest::newRow("offset inside the headers") << withOffset(plainBitmap(24, 3, 2), 0) << true;
    // Counted from the offset the rows would all be there, but the reader starts later, and
    // would leave the last row unset.
    QTest::newRow("offset inside the headers, rows short")
        << withOffset(plainBitmap(24, 3, 2), 0).chopped(4) << false;
    QTest::newRow("offset past the end") << withOffset(plainBitmap(24, 3, 2), 1000) << false;
    QTest::newRow("rows one byte short") << plainBitmap(24, 3, 2).chopped(1) << false;
    QTest::newRow("32-bit, rows one byte short") << plainBitmap(32, 3, 2).chopped(1) << false;
    QTest::newRow("no resolution") << withResolution(plainBitmap(24, 3, 2), 0, 0) << true;
    QTest::newRow("negative resolution") << withResolution(plainBitmap(32, 3, 2), -5, 7) << true;
    QTest::newRow("no rows") << plainBitmap(24, 3, 0) << false;
    QTest::newRow("height out of range")
        << withField(plainBitmap(24, 3, 2), 22, 0x80000000u) << false;
    QTest::newRow("two planes") << planes << false;
    QTest::newRow("16-bit") << plainBitmap(16, 3, 2) << true;
    // The last pixel ends the file, 12 bytes of masks after the header.
    QTest::newRow("16-bit, colour masks") << masks16 << true;
    QTest::newRow("32-bit, colour masks") << masks32 << true;
    // The reader starts after the masks even where the offset points before them.
    QTest::newRow("32-bit, colour masks, offset inside the headers, rows one byte short")
        << withOffset(masks32, 54).chopped(1) << false;
    QTest::newRow("8-bit with colour table") << saved(indexed) << true;
    QTest::newRow("24-bit, larger header") << withLargerHeader(plainBitmap(24, 3, 2), 0) << true;
    QTest::newRow("32-bit, larger header with alpha mask")
        << withLargerHeader(plainBitmap(32, 3, 2), 0xff000000) << true;
    QTest::newRow("24-bit run-length") << withField(plainBitmap(24, 3, 2), 30, 1) << false;
    // The reader would look for the pixels past the end of the file, and leave every row unset.
    QTest::newRow("larger header claimed, not there")
        << withField(plainBitmap(24, 3, 2), 14, 108) << false;
}

void TestImage::picturesAreTheReadersOwn()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);

    QImage reader;
    const bool readerAccepts = reader.loadFromData(content, "BMP");
    QVERIFY(readerAccepts || !accepted);

    write(QStringLiteral("Kamien.bmp"), content);
    TImage image;
    const QString error =
        raised<EInvalidGraphic>([&] { image.loadFromFile(QStringLiteral("Kamien.bmp")); });
    if (accepted) {
        QCOMPARE(error, QString());
        QCOMPARE(difference(image.picture(), reader), QString());
    } else {
        QCOMPARE(error, QStringLiteral("Bitmap image is not valid"));
        QVERIFY(!image.hasPicture());
    }
}

// A run-length bitmap may jump over pixels and end before the last row; those pixels must not
// show what the memory held before. The freed picture of another colour leaves such memory.
void TestImage::runLengthGapsAreCleared()
{
    QByteArray bytes(62, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    setField<quint32>(bytes, 10, 62);
    setField<quint32>(bytes, 14, 40);
    setField<qint32>(bytes, 18, 64);
    setField<qint32>(bytes, 22, 64);
    setField<quint16>(bytes, 26, 1);
    setField<quint16>(bytes, 28, 8);
    setField<quint32>(bytes, 30, 1); // 8-bit run-length
    setField<quint32>(bytes, 34, 8);
    setField<quint32>(bytes, 46, 2);
    setField<quint32>(bytes, 58, 0x00ffffff); // colour 0 black, colour 1 white
    // Jump 10 pixels right and 3 rows up, 4 pixels of colour 1, end of the bitmap.
    bytes.append(QByteArray::fromHex("00020a03040100 01").replace(' ', ""));
    write(QStringLiteral("Kamien.bmp"), bytes);

    TImage image;
    {
        QImage leftover(64, 64, QImage::Format_Indexed8);
        leftover.fill(0xab);
    }
    image.loadFromFile(QStringLiteral("Kamien.bmp"));

    const QImage picture = image.picture();
    QCOMPARE(picture.size(), QSize(64, 64));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int expected = y == 60 && x >= 10 && x < 14 ? 1 : 0;
            if (picture.pixelIndex(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(picture.pixelIndex(x, y))));
        }
    }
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
