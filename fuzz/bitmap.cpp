// SPDX-License-Identifier: MIT
// Any file given to the picture box as a bitmap: it is read within its bound and either becomes
// the picture or raises the invalid-bitmap error, leaving the old picture as it was. Qt's reader
// is the oracle: the box takes exactly the files that begin with the signature, hold every row
// and that the reader accepts, and shows the reader's picture of them.
#include "FuzzSupport.h"
#include "FuzzToolkit.h"

#include "Exceptions.h"
#include "Image.h"
#include "private/Bitmap.h"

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

// Qt's reader on the bytes, as the picture box must show them: the reader's own verdict, then its
// picture read again into a cleared image of the size and format it gave, since the pixels it
// passes over (run-length jumps, an early end) are otherwise whatever the memory held.
bool readWithReader(QByteArrayView bytes, QImage& image)
{
    const QByteArray data = bytes.toByteArray();
    const auto read = [&data](QImage& into) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        return QImageReader(&buffer, "BMP").read(&into);
    };
    QImage first;
    if (!read(first))
        return false;
    image = QImage(first.size(), first.format());
    image.fill(0);
    return read(image);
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
