// SPDX-License-Identifier: MIT
// Any file given to the picture box as a bitmap: it is read within its bound and either becomes
// the picture or raises the invalid-bitmap error, leaving the old picture as it was. Qt's reader
// is the oracle: the box takes exactly the files that begin with the signature, hold every row
// and that the reader accepts, and shows the reader's picture of them, whether it decoded them
// itself or not.
#include "FuzzSupport.h"

#include "Bitmap.h"
#include "Exceptions.h"
#include "Image.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Everything a caller can see of a picture: format, size, resolution, colours and every byte of
// the rows.
bool samePicture(const QImage& a, const QImage& b)
{
    if (a.format() != b.format() || a.size() != b.size() ||
        a.dotsPerMeterX() != b.dotsPerMeterX() || a.dotsPerMeterY() != b.dotsPerMeterY() ||
        a.colorTable() != b.colorTable())
        return false;
    const qsizetype rowBytes = (qsizetype(a.width()) * a.depth() + 7) / 8;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(rowBytes)) != 0)
            return false;
    }
    return true;
}

// Qt's reader, into a cleared image where the bitmap is run-length coded, as the picture box
// reads: the pixels the reader passes over are otherwise whatever the memory held, different on
// each read.
bool readWithReader(QByteArrayView bytes, QImage& image)
{
    image = clearedRunLengthImage(bytes);
    QBuffer buffer;
    buffer.setData(bytes.toByteArray());
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "BMP").read(&image);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    startToolkit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    static TImage image;

    // The fuzzer's own buffer, of exactly the input's size: a read past its end is caught.
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage reader;
    const bool readerAccepts = readWithReader(bytes, reader);
    const QImage direct = decodePlainBitmap(bytes);
    if (!direct.isNull())
        FUZZ_CHECK(readerAccepts && samePicture(direct, reader));

    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
    file.close();

    const bool taken = bytes.size() <= TImage::kMaxFileBytes && bytes.startsWith("BM") &&
                       holdsAllPixels(bytes) && readerAccepts;
    const QImage previous = image.picture();
    try {
        image.loadFromFile(path);
        FUZZ_CHECK(taken);
        FUZZ_CHECK(samePicture(image.picture(), reader));
    } catch (const EInvalidGraphic& e) {
        FUZZ_CHECK(!taken);
        FUZZ_CHECK(e.Message() == QStringLiteral("Bitmap image is not valid"));
        FUZZ_CHECK(image.picture() == previous);
    }
    return 0;
}
