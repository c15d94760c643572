// SPDX-License-Identifier: MIT
// The application's identity: the icon its windows show and its desktop file name.
#include "Identity.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

class TestIdentity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setApplicationIdentity(); }

    // The window icon every window shows: the icon theme's 32 x 32 picture, it is the picture of
    // Tralikon.ico pixel for pixel, transparent where the icon's mask is.
    void setsTheApplicationIcon()
    {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        const QImage ico(QStringLiteral(TRALIKON_SOURCE_ASSETS "/Tralikon.ico"));
        QCOMPARE(ico.size(), QSize(32, 32));
        const QImage shown = icon.pixmap(QSize(32, 32)).toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 ico.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // The desktop entry is tralikon.desktop: the desktop matches the windows to it by this name.
    void namesTheDesktopEntry()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("tralikon"));
    }
};

QTEST_MAIN(TestIdentity)
#include "tst_identity.moc"
