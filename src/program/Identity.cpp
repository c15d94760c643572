// SPDX-License-Identifier: MIT
#include "Identity.h"

#include <QApplication>
#include <QIcon>

// Both setters are static, and the icon comes from the program's compiled-in resources.
void setApplicationIdentity()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("tralikon"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tralikon/icons/32x32/tralikon.png")));
}
