// SPDX-License-Identifier: MIT
#include "Image.h"

#include "Exceptions.h"
#include "Installation.h"
#include "private/Bitmap.h"

#include <QAccessibleWidget>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

[[noreturn]] void invalidBitmap()
{
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
}

// The whole file in one read of the length it gives, refused past the bound so that no file can
// exhaust memory.
QByteArray readBounded(QFile& file)
{
    const qint64 length = file.size();
    if (length > TImage::kMaxFileBytes)
        invalidBitmap();
    return file.read(length);
}

// Qt's reader decodes into the image it is given when that has the size and format it would
// make, and leaves the pixels a run-length jump or an early end passes over as they were: the
// image is cleared first, so they never show what the memory held. The reader's own allocation
// limit is kept, as it does not check an image it is handed.
QImage clearedImageFor(QImageReader& reader)
{
    QSize size = reader.size();
    size.setHeight(qAbs(size.height())); // given as negative for a top-down bitmap
    const QImage::Format format = reader.imageFormat();
    if (size.isEmpty() || format == QImage::Format_Invalid)
        invalidBitmap();
    QImage image(size, format); // not yet touched: a refused size costs no memory
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    if (image.isNull() || (limit > 0 && image.sizeInBytes() > limit))
        invalidBitmap();
    image.fill(0);
    return image;
}

class ImageAccessible : public QAccessibleWidget {
public:
    explicit ImageAccessible(QWidget* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        // A hidden picture shows no throw, whatever it still holds for the next showing.
        if (t == QAccessible::Name && widget()->isHidden())
            return QString();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* imageAccessible(const QString& key, QObject* object)
{
    if (key != QLatin1String(TImage::staticMetaObject.className()))
        return nullptr;
    auto* image = qobject_cast<TImage*>(object);
    return image ? new ImageAccessible(image) : nullptr;
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(imageAccessible);
        return true;
    }();
    (void)installed;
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
    // The name as given first; the data folder only for a name the working directory does not
    // hold. Only a regular file is a picture: a folder, a pipe or a device of the name is not,
    // and a pipe is not even opened, as that would wait for a writer.
    QFileInfo info(fileName);
    // Asked as a file first, which looks once and tells whether it exists too.
    if (!info.isFile() && !info.exists())
        info.setFile(dataFilePath(fileName));
    QFile file(info.filePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EFOpenError(QStringLiteral("Cannot open file ") + fileName);

    QByteArray data = readBounded(file);
    // The reader accepts rows that stop short and leaves the missing ones unset.
    if (!data.startsWith("BM") || !holdsAllPixels(data))
        invalidBitmap();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    QImage image = clearedImageFor(reader);
    if (!reader.read(&image))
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
