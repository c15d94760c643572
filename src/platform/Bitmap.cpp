// SPDX-License-Identifier: MIT
#include "Bitmap.h"

#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kFileHeader = 14;
constexpr qint64 kCoreInfo = 12; // the OS/2 information header
constexpr qint64 kPlainInfo = 40;
constexpr qint64 kV4Info = 108; // and larger ones carry their colour masks inside
constexpr qint64 kRgb = 0;
constexpr qint64 kRunLength8 = 1;
constexpr qint64 kRunLength4 = 2;
constexpr qint64 kBitFields = 3;

template <class T> qint64 field(QByteArrayView bytes, qint64 offset)
{
    return qFromLittleEndian<T>(bytes.data() + offset);
}

} // namespace

bool holdsAllPixels(QByteArrayView bytes)
{
    const qint64 size = bytes.size();
    if (size < kFileHeader + 4)
        return false;
    const qint64 pixelsOffset = field<quint32>(bytes, 10);
    const qint64 infoSize = field<quint32>(bytes, kFileHeader);

    qint64 width = 0;
    qint64 height = 0;
    qint64 bitsPerPixel = 0;
    qint64 compression = kRgb;
    qint64 imageSize = 0;
    qint64 coloursUsed = 0;
    if (infoSize == kCoreInfo) {
        if (size < kFileHeader + kCoreInfo)
            return false;
        width = field<quint16>(bytes, 18);
        height = field<quint16>(bytes, 20);
        bitsPerPixel = field<quint16>(bytes, 24);
    } else {
        if (infoSize < kPlainInfo || size < kFileHeader + kPlainInfo)
            return false;
        width = field<qint32>(bytes, 18);
        // The reader refuses a negative width too; here it would overflow the sums below.
        if (width < 0)
            return false;
        height = qAbs(field<qint32>(bytes, 22));
        bitsPerPixel = field<quint16>(bytes, 28);
        compression = field<quint32>(bytes, 30);
        imageSize = field<quint32>(bytes, 34);
        coloursUsed = field<quint32>(bytes, 46);
    }

    // The reader starts on the pixels after the headers, the masks and the colour table even
    // where the offset points inside them.
    qint64 pixelsStart = kFileHeader + infoSize;
    if (infoSize < kV4Info && compression == kBitFields &&
        (bitsPerPixel == 16 || bitsPerPixel == 32))
        pixelsStart += 12;
    if (bitsPerPixel <= 8) {
        const qint64 colours = coloursUsed != 0 ? coloursUsed : qint64(1) << bitsPerPixel;
        pixelsStart += colours * (infoSize == kCoreInfo ? 3 : 4);
    }
    pixelsStart = std::max(pixelsStart, pixelsOffset);

    qint64 pixelBytes = imageSize;
    if (compression == kRgb || compression == kBitFields) {
        const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        // Checked before the product, which could otherwise overflow for absurd dimensions.
        if (height > 0 && rowBytes > size)
            return false;
        pixelBytes = rowBytes * height;
    }
    return pixelsStart + pixelBytes <= size;
}

namespace {

// Whether the reader would refuse an image of this many pixels of four or one bytes.
bool tooLargeForReader(qint64 width, qint64 height, qint64 lineBytes)
{
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    return width * height > qint64(16384) * 16384 || (limit > 0 && lineBytes * height > limit);
}

} // namespace

QImage decodePlainBitmap(QByteArrayView bytes)
{
    const qint64 size = bytes.size();
    if (size < kFileHeader + kPlainInfo || !bytes.startsWith("BM") ||
        field<quint32>(bytes, kFileHeader) != kPlainInfo || field<quint16>(bytes, 26) != 1 ||
        field<quint32>(bytes, 30) != kRgb)
        return QImage();
    const qint64 bitsPerPixel = field<quint16>(bytes, 28);
    const qint64 width = field<qint32>(bytes, 18);
    const qint64 signedHeight = field<qint32>(bytes, 22);
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || width <= 0 || signedHeight == 0 ||
        signedHeight == std::numeric_limits<qint32>::min())
        return QImage();
    const qint64 height = qAbs(signedHeight);
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    // The reader reads the pixels from the offset, or from the end of the headers if it points
    // inside them.
    const qint64 start = std::max(field<quint32>(bytes, 10), kFileHeader + kPlainInfo);
    if (start > size || rowBytes > (size - start) / height)
        return QImage();
    // An image the reader would refuse for its size is its to refuse.
    if (tooLargeForReader(width, height, width * 4))
        return QImage();

    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    image.setDotsPerMeterX(int(field<qint32>(bytes, 38)));
    image.setDotsPerMeterY(int(field<qint32>(bytes, 42)));

    // Blue, green, red and an unused byte become an opaque 0xAARRGGBB. A pixel of three bytes is
    // read as four where a byte follows it in the row, which all but the last one have.
    uchar* const pixels = image.bits();
    const qsizetype lineBytes = image.bytesPerLine();
    const char* row = bytes.data() + start;
    for (qint64 y = 0; y < height; ++y, row += rowBytes) {
        const qint64 line = signedHeight > 0 ? height - 1 - y : y;
        auto* out = reinterpret_cast<QRgb*>(pixels + line * lineBytes);
        if (bitsPerPixel == 32) {
            for (qint64 x = 0; x < width; ++x)
                out[x] = qFromLittleEndian<quint32>(row + 4 * x) | 0xff000000u;
        } else {
            // Four pixels at a time from three words, a sixth fewer instructions than one by one.
            const char* in = row;
            qint64 x = 0;
            for (; x + 4 <= width; x += 4, in += 12) {
                const quint32 a = qFromLittleEndian<quint32>(in);
                const quint32 b = qFromLittleEndian<quint32>(in + 4);
                const quint32 c = qFromLittleEndian<quint32>(in + 8);
                out[x] = a | 0xff000000u;
                out[x + 1] = (a >> 24) | (b << 8) | 0xff000000u;
                out[x + 2] = (b >> 16) | (c << 16) | 0xff000000u;
                out[x + 3] = (c >> 8) | 0xff000000u;
            }
            for (; x < width - 1; ++x, in += 3)
                out[x] = qFromLittleEndian<quint32>(in) | 0xff000000u;
            if (x < width) {
                const auto* last = reinterpret_cast<const uchar*>(in);
                out[x] = qRgb(last[2], last[1], last[0]);
            }
        }
    }
    return image;
}

QImage clearedRunLengthImage(QByteArrayView bytes)
{
    if (bytes.size() < kFileHeader + kPlainInfo || !bytes.startsWith("BM"))
        return QImage();
    const qint64 infoSize = field<quint32>(bytes, kFileHeader);
    const qint64 bitsPerPixel = field<quint16>(bytes, 28);
    const qint64 compression = field<quint32>(bytes, 30);
    // The information headers whose fields the reader takes from these places.
    if ((infoSize != kPlainInfo && infoSize != 64 && infoSize != kV4Info && infoSize != 124) ||
        field<quint16>(bytes, 26) != 1 ||
        !((compression == kRunLength8 && bitsPerPixel == 8) ||
          (compression == kRunLength4 && bitsPerPixel == 4)))
        return QImage();
    const qint64 width = field<qint32>(bytes, 18);
    const qint64 height = qAbs(field<qint32>(bytes, 22));
    if (width <= 0 || height == 0 || height > std::numeric_limits<qint32>::max() ||
        tooLargeForReader(width, height, (width + 3) / 4 * 4))
        return QImage();
    QImage image(int(width), int(height), QImage::Format_Indexed8);
    image.fill(0);
    return image;
}
