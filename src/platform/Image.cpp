// SPDX-License-Identifier: MIT
#include "Image.h"

#include "Accessibility.h"
#include "Exceptions.h"
#include "Installation.h"

#include <QAccessible>
#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void invalidBitmap()
{
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
}

// The file's descriptor, closed on every way out.
class OpenFile {
public:
    explicit OpenFile(const QString& fileName)
        : m_fd(::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The smallest read buffer: a file that gives no length (a pipe) starts from here.
constexpr qint64 kMinReadBytes = 16 * 1024;

// The whole file, refused once it passes the bound. The buffer is sized from the file's length
// plus one byte, so a picture is read into one allocation that fits it, with one read; a file
// longer than it said, or one with no length, grows the buffer geometrically. A read error ends the
// data like the end of the file; the checks after it refuse what is short.
QByteArray readBounded(int fd, qint64 length)
{
    constexpr qint64 kLimit = TImage::kMaxFileBytes + 1; // one byte more tells "too long"
    QByteArray data(qBound(kMinReadBytes, length + 1, kLimit), Qt::Uninitialized);
    qint64 size = 0;
    for (;;) {
        if (size == data.size()) {
            if (size >= kLimit)
                invalidBitmap();
            data.resize(qMin(size * 2, kLimit));
        }
        const qint64 wanted = data.size() - size;
        const ssize_t got = ::read(fd, data.data() + size, size_t(wanted));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += got;
        // Every byte the length promised, and less than asked for: the end, without a read
        // that only sees it.
        if (length > 0 && size >= length && got < wanted)
            break;
    }
    data.truncate(size);
    return data;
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
        // The reader refuses a negative width too; here it would overflow the sums below.
        if (width < 0)
            return false;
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
    // Plain system calls: on a virtual machine each costs microseconds, and every game loads a
    // picture, so this reads with the fewest. A folder opens, but is no file.
    const OpenFile file(DataFilePath(fileName));
    struct stat status = {};
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || S_ISDIR(status.st_mode))
        throw EFOpenError(QStringLiteral("Cannot open file ") + fileName);

    const QByteArray data = readBounded(file.fd(), S_ISREG(status.st_mode) ? status.st_size : 0);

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
