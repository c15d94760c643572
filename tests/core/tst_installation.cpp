// SPDX-License-Identifier: MIT
#include "Installation.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

class TestInstallation : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void dataFilesComeFromTheDataFolder_data();
    void dataFilesComeFromTheDataFolder();
    void standardButtonsFollowTheLocale_data();
    void standardButtonsFollowTheLocale();
};

void TestInstallation::cleanup()
{
    setDataFolder(QString());
    qDeleteAll(qApp->findChildren<QTranslator*>());
}

// Started from any folder the installed game must still find its pictures in its data folder;
// a name with a directory, or no data folder, leaves the name as it is.
void TestInstallation::dataFilesComeFromTheDataFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");

    QTest::newRow("bare name") << "/usr/share/tralikon"
                               << "Kamien.bmp"
                               << "/usr/share/tralikon/Kamien.bmp";
    QTest::newRow("name with a directory") << "/usr/share/tralikon"
                                           << "./Kamien.bmp"
                                           << "./Kamien.bmp";
    QTest::newRow("no data folder") << QString() << "Kamien.bmp"
                                    << "Kamien.bmp";
}

void TestInstallation::dataFilesComeFromTheDataFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);

    setDataFolder(folder);
    QCOMPARE(dataFilePath(name), path);
}

// The question and notice boxes are Qt's own: their buttons, which Qt names in its platform
// theme's context, must speak the user's language.
void TestInstallation::standardButtonsFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");

    QTest::newRow("Polish") << "pl_PL"
                            << "&Tak"
                            << "&Nie";
    QTest::newRow("German") << "de_DE"
                            << "&Ja"
                            << "&Nein";
    QTest::newRow("no translation: Qt's English") << "en_US"
                                                  << "&Yes"
                                                  << "&No";
}

void TestInstallation::standardButtonsFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, yes);
    QFETCH(QString, no);

    installToolkitTranslation(QLocale(locale));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"), no);
}

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
