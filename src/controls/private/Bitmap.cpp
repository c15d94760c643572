// SPDX-License-Identifier: MIT
#include "Bitmap.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr qint64 kFileHeader = 14;
constexpr qint64 kCoreInfo = 12; // the OS/2 information header
constexpr qint64 kPlainInfo = 40;
constexpr qint64 kV4Info = 108; // and larger ones carry their colour masks inside
constexpr qint64 kRgb = 0;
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
