// SPDX-License-Identifier: MIT
// Any file given to the picture box as a bitmap: it is read within its bound and either becomes
// the picture or raises the invalid-bitmap error, leaving the old picture as it was.
#include "FuzzSupport.h"

#include "platform/Exceptions.h"
#include "platform/Image.h"

#include <QFile>
#include <QTemporaryDir>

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

    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    file.close();

    const QImage previous = image.picture();
    try {
        image.loadFromFile(path);
        FUZZ_CHECK(image.hasPicture());
    } catch (const EInvalidGraphic&) {
        FUZZ_CHECK(image.picture() == previous);
    }
    return 0;
}
