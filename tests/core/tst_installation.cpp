// SPDX-License-Identifier: MIT
#include "Raised.h"

#include "Exceptions.h"
#include "Image.h"
#include "Installation.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

void writeBitmap(const QString& path, QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

constexpr QRgb kPlayersOwn = qRgb(200, 0, 0);
constexpr QRgb kInstalled = qRgb(0, 0, 200);

} // namespace

class InstallationTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void picturesComeFromWorkingDirectoryThenDataFolder_data();
    void picturesComeFromWorkingDirectoryThenDataFolder();
    void standardButtonsFollowTheLocale_data();
    void standardButtonsFollowTheLocale();
};

void InstallationTest::cleanup()
{
    setDataFolder(QString());
    qDeleteAll(qApp->findChildren<QTranslator*>());
}

// Started from any folder the installed game must still find its pictures, yet a player's own
// pictures in the working directory win, and with neither the error names the file as before.
void InstallationTest::picturesComeFromWorkingDirectoryThenDataFolder_data()
{
    QTest::addColumn<bool>("inWorkingDirectory");
    QTest::addColumn<bool>("inDataFolder");
    QTest::addColumn<QRgb>("shown");

    QTest::newRow("working directory only") << true << false << kPlayersOwn;
    QTest::newRow("both: the player's own wins") << true << true << kPlayersOwn;
    QTest::newRow("data folder only") << false << true << kInstalled;
    QTest::newRow("neither") << false << false << QRgb(0);
}

void InstallationTest::picturesComeFromWorkingDirectoryThenDataFolder()
{
    QFETCH(bool, inWorkingDirectory);
    QFETCH(bool, inDataFolder);
    QFETCH(QRgb, shown);

    QTemporaryDir work;
    QTemporaryDir data;
    if (inWorkingDirectory)
        writeBitmap(work.filePath(QStringLiteral("Kamien.bmp")), kPlayersOwn);
    if (inDataFolder)
        writeBitmap(data.filePath(QStringLiteral("Kamien.bmp")), kInstalled);
    setDataFolder(data.path());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));

    TImage image;
    const QString error =
        raised<EFOpenError>([&] { image.loadFromFile(QStringLiteral("Kamien.bmp")); });
    QDir::setCurrent(previous);

    if (!inWorkingDirectory && !inDataFolder) {
        QCOMPARE(error, QStringLiteral("Cannot open file Kamien.bmp"));
        QVERIFY(!image.hasPicture());
    } else {
        QCOMPARE(error, QString());
        QCOMPARE(QColor(image.picture().pixel(0, 0)), QColor(shown));
    }
}

// The question and notice boxes are Qt's own: their buttons must speak the user's language.
void InstallationTest::standardButtonsFollowTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("ok");

    QTest::newRow("Polish") << "pl_PL"
                            << "&Tak"
                            << "&Nie"
                            << "OK";
    QTest::newRow("German") << "de_DE"
                            << "&Ja"
                            << "&Nein"
                            << "OK";
    QTest::newRow("no translation: Qt's English") << "en_US"
                                                  << "&Yes"
                                                  << "&No"
                                                  << "OK";
}

void InstallationTest::standardButtonsFollowTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(QString, ok);

    installToolkitTranslation(QLocale(locale));
    QMessageBox question(QMessageBox::Question, QString(), QString(),
                         QMessageBox::Yes | QMessageBox::No);
    QMessageBox notice(QMessageBox::Information, QString(), QString(), QMessageBox::Ok);

    QCOMPARE(question.button(QMessageBox::Yes)->text(), yes);
    QCOMPARE(question.button(QMessageBox::No)->text(), no);
    QCOMPARE(notice.button(QMessageBox::Ok)->text(), ok);
}

QTEST_MAIN(InstallationTest)
#include "tst_installation.moc"
