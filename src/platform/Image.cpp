// SPDX-License-Identifier: MIT
#include "Image.h"

#include "Accessibility.h"
#include "Exceptions.h"

#include <QAccessible>
#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <cstdlib>

namespace {

constexpr qint64 kReadChunkBytes = 64 * 1024;

[[noreturn]] void invalidBitmap()
{
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
}

template <class T> qint64 field(const QByteArray& data, qsizetype offset)
{
    return qFromLittleEndian<T>(data.constData() + offset);
}

// Qt's reader accepts a bitmap whose pixel rows stop short and leaves the missing rows unset, so
// the length that the headers promise is checked first. Anything else that is wrong with the
// headers is left to the reader.
bool holdsAllPixels(const QByteArray& data)
{
    constexpr qsizetype kFileHeader = 14;
    if (data.size() < kFileHeader + 4)
        return false;
    const qint64 pixelsOffset = field<quint32>(data, 10);
    const qint64 infoSize = field<quint32>(data, kFileHeader);

    qint64 width = 0;
    qint64 height = 0;
    qint64 bitsPerPixel = 0;
    qint64 compression = 0;
    qint64 imageSize = 0;
    if (infoSize == 12) { // OS/2 core header
        if (data.size() < kFileHeader + 12)
            return false;
        width = field<quint16>(data, 18);
        height = field<quint16>(data, 20);
        bitsPerPixel = field<quint16>(data, 24);
    } else {
        if (infoSize < 40 || data.size() < kFileHeader + 40)
            return false;
        width = field<qint32>(data, 18);
        height = std::abs(field<qint32>(data, 22));
        bitsPerPixel = field<quint16>(data, 28);
        compression = field<quint32>(data, 30);
        imageSize = field<quint32>(data, 34);
    }

    constexpr qint64 kRgb = 0;
    constexpr qint64 kBitFields = 3;
    qint64 pixelBytes = imageSize;
    if (compression == kRgb || compression == kBitFields) {
        const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        // Checked before the product, which could otherwise overflow for absurd dimensions.
        if (height > 0 && rowBytes > data.size())
            return false;
        pixelBytes = rowBytes * height;
    }
    return pixelsOffset + pixelBytes <= data.size();
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    installAccessibility();
}

void TImage::setVisible(bool visible)
{
    const bool wasHidden = isHidden();
    QWidget::setVisible(visible);
    if (isHidden() != wasHidden) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void TImage::loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file ") + fileName);

    QByteArray data;
    for (;;) {
        // A read error ends the data like the end of the file; the checks below refuse it.
        const QByteArray chunk = file.read(kReadChunkBytes);
        if (chunk.isEmpty())
            break;
        if (data.size() + chunk.size() > TImage::kMaxFileBytes)
            invalidBitmap();
        data += chunk;
    }

    if (!data.startsWith("BM") || !holdsAllPixels(data))
        invalidBitmap();
    QImage image;
    if (!image.loadFromData(data, "BMP"))
        invalidBitmap();

    m_picture = image;
    update();
}

QSize TImage::sizeHint() const
{
    return m_picture.isNull() ? QSize(0, 0) : m_picture.size();
}

void TImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPoint(0, 0), m_picture);
}
