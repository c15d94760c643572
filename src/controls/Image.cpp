// SPDX-License-Identifier: MIT
#include "Image.h"

#include "Bitmap.h"
#include "Exceptions.h"
#include "Installation.h"

#include <QAccessibleWidget>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace {

[[noreturn]] void invalidBitmap()
{
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
}

// The whole file, refused once it passes the bound, so that no file can exhaust memory. A file
// is read with the length it gives, in one read call; one that gives none (a pipe) in doubling
// pieces, as QFile sizes its buffer for what is asked.
QByteArray readBounded(QFile& file)
{
    const qint64 length = file.size();
    if (length > TImage::kMaxFileBytes)
        invalidBitmap();
    if (length > 0 && !file.isSequential())
        return file.read(length);
    constexpr qint64 kLimit = TImage::kMaxFileBytes + 1; // one byte more tells "too long"
    QByteArray data;
    for (qint64 wanted = 16 * 1024;;) {
        const QByteArray piece = file.read(wanted);
        data += piece;
        if (data.size() >= kLimit)
            invalidBitmap();
        if (piece.size() < wanted)
            return data;
        wanted = qMin(data.size(), kLimit - data.size());
    }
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

// TImage declares no meta-object of its own, so Qt asks for it as a QWidget.
QAccessibleInterface* imageAccessible(const QString& key, QObject* object)
{
    if (key != QLatin1String("QWidget"))
        return nullptr;
    auto* image = dynamic_cast<TImage*>(object);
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
    // hold. A folder does not open as a file.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && !QFile::exists(fileName)) {
        const QString inDataFolder = dataFilePath(fileName);
        if (inDataFolder != fileName) {
            file.setFileName(inDataFolder);
            file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        }
    }
    if (!file.isOpen())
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
