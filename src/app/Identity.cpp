// SPDX-License-Identifier: MIT
#include "Identity.h"

#include "TralikonIcon.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

// Built from pixels compiled in: reading an image file, whatever its format, loads every image
// plugin Qt has, which costs start-up more than the icon is worth.
QIcon applicationIcon()
{
    QImage image(kApplicationIconSize, kApplicationIconSize, QImage::Format_ARGB32);
    const char* pixel = kApplicationIconPixels;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, ++pixel) {
            const int index = *pixel <= '9' ? *pixel - '0' : *pixel - 'A' + 10;
            line[x] = *pixel == '.' ? 0 : kApplicationIconPalette[index];
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

void setApplicationIdentity()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("tralikon"));
    QApplication::setWindowIcon(applicationIcon());
}
