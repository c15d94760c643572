// SPDX-License-Identifier: MIT
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTest>

// Qt's offscreen platform gives a monitor no panels: its work area is all of it, and its
// configuration has no word for one. A platform tells Qt of a monitor's work area through this
// function of Qt's window-system interface, exported by Qt Gui since Qt 5 and declared in its
// private headers, which Debian ships apart; it is declared here as those headers have it.
class QWindowSystemInterface {
public:
    static void handleScreenGeometryChange(QScreen* screen, const QRect& newGeometry,
                                           const QRect& newAvailableGeometry);
};

// Makes `area` the monitor's work area, as a desktop's panels would; false if Qt never takes it.
[[nodiscard]] inline bool setWorkArea(QScreen* screen, const QRect& area)
{
    QWindowSystemInterface::handleScreenGeometryChange(screen, screen->geometry(), area);
    return QTest::qWaitFor([&] { return screen->availableGeometry() == area; });
}
