// SPDX-License-Identifier: MIT
#include "Image.h"

#include "Bitmap.h"
#include "Exceptions.h"
#include "Installation.h"

#include <QAccessibleWidget>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cerrno>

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
    explicit OpenFile(const QString& fileName) : m_fd(openReadOnly(fileName)) {}
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Only after a failed open: there is no descriptor to close.
    void reopen(const QString& fileName) { m_fd = openReadOnly(fileName); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return m_fd; }

private:
    static int openReadOnly(const QString& fileName)
    {
        return ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    }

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
    // Plain system calls: on a virtual machine each costs microseconds, and every game loads a
    // picture, so this reads with the fewest. The name is opened as given first, and only when
    // that fails because the working directory has no such file is the data folder tried
    // (dataFilePath): no look-up before the open, and none after an open that found nothing. A
    // folder opens, but is no file.
    OpenFile file(fileName);
    // errno first, before a look-up can change it.
    if (file.fd() < 0 && (errno == ENOENT || !QFileInfo::exists(fileName))) {
        const QString inDataFolder = dataFilePath(fileName);
        if (inDataFolder != fileName)
            file.reopen(inDataFolder);
    }
    struct stat status = {};
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || S_ISDIR(status.st_mode))
        throw EFOpenError(QStringLiteral("Cannot open file ") + fileName);

    const QByteArray data = readBounded(file.fd(), S_ISREG(status.st_mode) ? status.st_size : 0);

    if (!data.startsWith("BM") || !holdsAllPixels(data))
        invalidBitmap();
    // The game's own pictures need none of the reader's general machinery.
    QImage image = decodePlainBitmap(data);
    if (image.isNull()) {
        // A run-length bitmap is read into a cleared image: the reader leaves the pixels it skips
        // unset.
        image = clearedRunLengthImage(data);
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        if (!QImageReader(&buffer, "BMP").read(&image))
            invalidBitmap();
    }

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
